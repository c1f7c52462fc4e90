#include "NewFileDialog.h"

#include "DialogStyle.h"
#include "MessageBox.h"
#include "Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

NewFileDialog::NewFileDialog(CheckName checkName)
    : FixedDialog(u"Form3"_s, u"かおぴた - 新しいユーザー辞書ファイルの作成"_s, 3435, 1590)
    , m_checkName(std::move(checkName))
{
    m_prompt = new QLabel(u"作りたいファイル名を指定してください。"_s, this);
    m_prompt->setObjectName(u"Label1"_s);
    m_prompt->move(Twips::toPixels(240), Twips::toPixels(240));
    DialogStyle::makeBlueLabel(m_prompt);
    m_prompt->adjustSize();

    m_name = new QLineEdit(this);
    m_name->setObjectName(u"Text1"_s);
    m_name->setGeometry(Twips::rect(360, 600, 2895, 270));

    // Neither button is a default: Enter in the text box presses nothing.
    m_okButton = new QPushButton(u"OK"_s, this);
    m_okButton->setObjectName(u"Command1"_s);
    m_okButton->setGeometry(Twips::rect(720, 1080, 1095, 375));
    m_okButton->setAutoDefault(false);
    connect(m_okButton, &QPushButton::clicked, this, &NewFileDialog::okClicked);

    m_cancelButton = new QPushButton(u"キャンセル"_s, this);
    m_cancelButton->setObjectName(u"Command2"_s);
    m_cancelButton->setGeometry(Twips::rect(2040, 1080, 1095, 375));
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &NewFileDialog::cancelClicked);

    setTabOrder(m_name, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);
    m_name->setFocus();
}

void NewFileDialog::okClicked()
{
    const QString name = m_name->text();
    if (name.isEmpty()) {
        MessageBox::inform(this, u"作成したいファイル名を入力してください。"_s, MessageBox::ProgramName);
        return;
    }
    if (!m_checkName(name)) {
        MessageBox::inform(this, refusedNameText(), MessageBox::ProgramName);
        return;
    }
    accept();
}

QString NewFileDialog::name() const
{
    return m_name->text();
}

QString NewFileDialog::refusedNameText()
{
    return u"ファイル名に使えない文字が含まれています。"_s;
}

void NewFileDialog::cancelClicked()
{
    reject();
}
