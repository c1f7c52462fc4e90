#include "NewFileDialog.h"

#include "DialogStyle.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "Twips.h"
#include "UserDataName.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

NewFileDialog::NewFileDialog(MainWindow &main) : m_main(main)
{
    setObjectName(u"Form3"_s);
    DialogStyle::setUp(this, u"かおぴた - 新しいユーザー辞書ファイルの作成"_s, 3435, 1590);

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
    // Only a bare name keeps the file in the program folder.
    if (!UserDataName::isAcceptable(name)) {
        MessageBox::inform(this, u"ファイル名に使えない文字が含まれています。"_s, MessageBox::ProgramName);
        return;
    }
    accept();
    m_main.applyUserDataName(name);
}

void NewFileDialog::cancelClicked()
{
    reject();
}

void NewFileDialog::keyPressEvent(QKeyEvent *event)
{
    // No button answers Esc.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
