#pragma once

#include <QDialog>
#include <QString>

class QEvent;
class QFrame;
class QLabel;
class QObject;
class QPushButton;
class QTimer;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void drawCredits();
    void placePicture2();
    void placePicIcon();

    QTimer *Timer1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QFrame *Picture1 = nullptr;
    QLabel *picIcon = nullptr;
    QLabel *Picture2 = nullptr;

    int m_picture2Left = 0;
    int m_picture2Top = 0;
    int m_picIconTop = 0;
    QString m_credits;

    // The widget a left-button press landed on, so that only a press and a
    // release on the same box make a click.
    QObject *m_pressedOn = nullptr;
};
