#pragma once

#include "TextWidthEstimator.h"

#include <QComboBox>
#include <QList>
#include <QMetaObject>
#include <vector>

// The emoticon list: a drop-down list that only lets the user choose. It opens as fast
// for the most entries a file may hold as for five: the list drops below the box (see
// DropDownListStyle), and the width the widest entry needs is measured once after the
// entries or the font change, not on every opening. Each row's width is kept, so after a
// registration or a deletion only the rows added are measured. The estimates
// (TextWidthEstimator) rank the rows, and only those that could be the widest are laid
// out.
// The popup is exactly as wide as that entry needs, or as the box when every entry fits
// in the box.
class EmoticonList : public QComboBox
{
    Q_OBJECT

public:
    explicit EmoticonList(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void showPopup() override;

    // The row of the widest entry; -1 when there are none, OverlongRow when one is
    // wider than any screen.
    static constexpr int OverlongRow = -2;
    int widestRow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    // A wheel over the closed list would choose, and so copy, an entry per notch: it
    // changes nothing there. The open list scrolls, as its own view takes the wheel.
    void wheelEvent(QWheelEvent *event) override;

private:
    void watchModel();
    void entriesChanged();
    void forgetWidths();
    void rowsInserted(const QModelIndex &parent, int first, int last);
    void rowsRemoved(const QModelIndex &parent, int first, int last);
    void rowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    QString rowText(int row) const;
    void updatePopupWidth();

    QList<QMetaObject::Connection> m_modelConnections;
    bool m_popupWidthValid = false;
    TextWidthEstimator m_estimator;
    // For each row, its estimated width and its width as laid out (NaN while not known),
    // and whether the estimate is the sum of its clusters rather than sure; empty when
    // every row has to be measured again.
    struct RowWidth {
        double estimate;
        double measured;
        bool rough;
    };
    std::vector<RowWidth> m_rows;
    // What the widest row may need beyond the one measured, when more rows might be as
    // wide than were worth laying out.
    double m_widthSlack = 0;
};
