#include "DictionaryExportCommand.h"

#include "MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// As the user reads a count: "1,024".
QString grouped(qsizetype number)
{
    return QLocale(QLocale::English).toString(qint64(number));
}

// Where the user wants the dictionary; empty when they cancel.
QString askTarget(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(u"ExportDictionaryDialog"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Each time in the home folder, never where the dialog was last.
    dialog.setDirectory(QDir::homePath());
    dialog.selectFile(DictionaryExportCommand::DefaultFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

namespace DictionaryExportCommand {

QString closingText(const DictionaryExport::Outcome &outcome)
{
    QString text = u"%1個の顔文字を書き出しました。"_s.arg(grouped(outcome.written));
    if (outcome.leftOut > 0)
        text += u"%1個は書き出せませんでした。"_s.arg(grouped(outcome.leftOut));
    if (!outcome.userData) {
        text +=
            u'\n'
            + MessageBox::withReason(
                u"ユーザーデータは読み込めなかったので、書き出していません。"_s, outcome.userData);
    }
    return text;
}

void run(QWidget *parent, const ProgramFolders &paths, const FolderFile &userData,
         const QString &userDataName)
{
    const QString target = askTarget(parent);
    if (target.isEmpty())
        return;
    const ResultOf<DictionaryExport::Outcome> written =
        DictionaryExport::write(target, paths, userData, userDataName);
    if (written.code() == Result::Code::ProgramFile) {
        MessageBox::inform(
            parent,
            u"かおぴたのファイルやユーザーデータファイルのあるフォルダーには書き出せません。"
            u"ほかの場所を選んでください。"_s,
            MessageBox::ProgramName, QMessageBox::Warning);
        return;
    }
    if (!written) {
        MessageBox::inform(parent,
                           MessageBox::withReason(u"IME の辞書に書き出せませんでした。"_s, written),
                           u"エラー"_s, QMessageBox::Warning);
        return;
    }
    MessageBox::inform(parent, closingText(*written), MessageBox::ProgramName,
                       written->userData ? QMessageBox::NoIcon : QMessageBox::Warning);
}

} // namespace DictionaryExportCommand
