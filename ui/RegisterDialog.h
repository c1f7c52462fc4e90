#pragma once

#include "FixedDialog.h"
#include "Result.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The register dialog: one new emoticon for the current user data file. What is done with
// the text is handed in; the dialog stays open, with the text as typed, while that refuses
// or fails.
class RegisterDialog : public FixedDialog
{
    Q_OBJECT

public:
    using Register = std::function<Result(const QString &text)>;

    explicit RegisterDialog(Register registerText);

    void registerClicked();
    void cancelClicked();

private:
    Register m_register;
    QLabel *m_prompt = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_registerButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
