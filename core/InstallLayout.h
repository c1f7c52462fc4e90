#pragma once

#include <QString>

// How the running program was installed, which decides where its files are.
struct InstallLayout {
    enum class Kind {
        // One folder: the executable and everything shipped with it; the user's files
        // beside them where the user can write the folder.
        Folder,
        // A package's: the user's files always in the user's XDG folders.
        System,
    };
    Kind kind = Kind::Folder;
    // From the executable's folder to the clipboard keeper's and to the help text's.
    QString keeperFromExecutable = QStringLiteral(".");
    QString dataFromExecutable = QStringLiteral(".");
};
