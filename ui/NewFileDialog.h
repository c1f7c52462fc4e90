#pragma once

#include <QDialog>

class MainWindow;
class QLabel;
class QLineEdit;
class QPushButton;

// The new-file dialog: names a new user data file.
class NewFileDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewFileDialog(MainWindow &main);

    void okClicked();
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    MainWindow &m_main;
    QLabel *m_prompt = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
