#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTimer;
class Sprite;
class SpriteFrame;

// The About box: the program's name, version and credits rise endlessly,
// green on black, until the box is closed. A click on the credits or the
// backdrop pauses and resumes them.
//
// Geometry is kept in twips (15 to the pixel), the unit the layout is given in.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

    // The credits as drawn, lines joined by a carriage return each.
    QString credits() const;

    int picture2TopTwips() const { return m_picture2Top; }
    int picIconTopTwips() const { return m_picIconTop; }
    int picture2HeightTwips() const;
    int picture1InnerHeightTwips() const;

public slots:
    void Timer1_Timer();
    void Picture1_Click();
    void Picture2_Click();
    void cmdOK_Click();

private:
    void Form_Load();
    void drawCredits();
    void placePicture2();
    void placePicIcon();

    QTimer *Timer1 = nullptr;
    QPushButton *cmdOK = nullptr;
    // The credits and the icon are drawn by the backdrop rather than being widgets
    // of their own: the OK button lies across their path, and a moving child widget
    // would have it painted again on most ticks.
    SpriteFrame *Picture1 = nullptr;
    Sprite *picIcon = nullptr;
    Sprite *Picture2 = nullptr;

    int m_picture2Left = 0;
    int m_picture2Top = 0;
    int m_picIconTop = 0;
    QString m_credits;
};
