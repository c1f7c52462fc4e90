#pragma once

#include <QObject>

// Counts the paint events a widget receives.
class PaintWatcher : public QObject
{
public:
    explicit PaintWatcher(QObject *watched);
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_paints = 0;
};
