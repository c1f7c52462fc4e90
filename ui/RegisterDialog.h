#pragma once

#include <QDialog>

class MainWindow;
class QLabel;
class QLineEdit;
class QPushButton;

// The register dialog: one new emoticon for the current user data file.
class RegisterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RegisterDialog(MainWindow &main);

    void registerClicked();
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    MainWindow &m_main;
    QLabel *m_prompt = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_registerButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
