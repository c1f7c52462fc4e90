#pragma once

#include "DictionaryExport.h"
#include "ProgramFolders.h"

#include <QString>

class QWidget;

// The command that writes the input-method dictionary: it asks where to save it, has
// DictionaryExport write it and tells the user how it went.
namespace DictionaryExportCommand {

inline const QString DefaultFileName = QStringLiteral("かおぴた辞書.txt");

void run(QWidget *parent, const ProgramFolders &paths, const FolderFile &userData,
         const QString &userDataName);
// What the closing message says of a written dictionary.
QString closingText(const DictionaryExport::Outcome &outcome);

} // namespace DictionaryExportCommand
