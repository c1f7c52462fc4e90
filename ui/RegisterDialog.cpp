#include "RegisterDialog.h"

#include "DialogStyle.h"
#include "MessageBox.h"
#include "Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

RegisterDialog::RegisterDialog(Register registerText)
    : FixedDialog(u"Form2"_s, u"かおぴた - 新規登録"_s, 3360, 1545)
    , m_register(std::move(registerText))
{
    m_prompt = new QLabel(u"ユーザー登録に登録したい顔文字を入力してください。"_s, this);
    m_prompt->setObjectName(u"Label1"_s);
    m_prompt->setGeometry(Twips::rect(120, 120, 2895, 345));
    m_prompt->setWordWrap(true);
    DialogStyle::makeBlueLabel(m_prompt);

    m_text = new QLineEdit(this);
    m_text->setObjectName(u"Text1"_s);
    m_text->setGeometry(Twips::rect(240, 600, 3015, 270));

    m_registerButton = new QPushButton(u"登録"_s, this);
    m_registerButton->setObjectName(u"Command1"_s);
    m_registerButton->setGeometry(Twips::rect(600, 1080, 1215, 375));
    m_registerButton->setDefault(true);
    DialogStyle::makeLavender(m_registerButton);
    connect(m_registerButton, &QPushButton::clicked, this, &RegisterDialog::registerClicked);

    m_cancelButton = new QPushButton(u"キャンセル"_s, this);
    m_cancelButton->setObjectName(u"Command2"_s);
    m_cancelButton->setGeometry(Twips::rect(1920, 1080, 1215, 375));
    m_cancelButton->setAutoDefault(false);
    DialogStyle::makeLavender(m_cancelButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &RegisterDialog::cancelClicked);

    setTabOrder(m_text, m_registerButton);
    setTabOrder(m_registerButton, m_cancelButton);
    m_text->setFocus();
}

void RegisterDialog::registerClicked()
{
    const QString text = m_text->text();
    if (text.isEmpty()) {
        MessageBox::inform(this, u"登録する顔文字が入力されていません。"_s, u"エラー"_s,
                           QMessageBox::Warning);
        return;
    }
    const Result registered = m_register(text);
    if (registered.code() == Result::Code::Unencodable) {
        MessageBox::inform(this, u"この顔文字は保存できない文字を含んでいます。"_s, u"エラー"_s,
                           QMessageBox::Warning);
        return;
    }
    if (!registered) {
        MessageBox::inform(this, MessageBox::withReason(u"ユーザーデータに登録できませんでした。"_s, registered),
                           u"エラー"_s, QMessageBox::Warning);
        return;
    }
    accept();
}

void RegisterDialog::cancelClicked()
{
    reject();
}
