#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QPushButton;
class QTimer;
class Sprite;
class SpriteFrame;

// The About box: the program's name, version and credits rise endlessly,
// green on black, until the box is closed. A click on the credits or the
// backdrop pauses and resumes them.
//
// Geometry is kept in twips (15 to the pixel), the unit the layout is given in.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget *parent = nullptr);

    // The credits as drawn, lines joined by a carriage return each.
    QString credits() const;

    int creditsTopTwips() const { return m_creditsTop; }
    int iconTopTwips() const { return m_iconTop; }
    int creditsHeightTwips() const;
    int backdropInnerHeightTwips() const;

public slots:
    void timerTicked();
    // A click on the credits or on the backdrop pauses or resumes them.
    void toggleScrolling();
    void okClicked();

private:
    void initialise();
    void drawCredits();
    qreal spaceWidthToClearIcon(const QFont &font, const QStringList &lines, int lineHeight) const;
    void placeCredits();
    void placeIcon();

    QTimer *m_timer = nullptr;
    QPushButton *m_okButton = nullptr;
    // The credits and the icon are drawn by the backdrop rather than being widgets
    // of their own: the OK button lies across their path, and a moving child widget
    // would have it painted again on most ticks.
    SpriteFrame *m_backdrop = nullptr;
    Sprite *m_iconSprite = nullptr;
    Sprite *m_creditSprite = nullptr;

    int m_creditsLeft = 0;
    int m_creditsTop = 0;
    int m_iconTop = 0;
    QString m_credits;
};
