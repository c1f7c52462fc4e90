#pragma once

#include <QByteArray>

// What the command line asks for, read before Qt starts, so that --help and --version
// need no display. Qt's own options are left to Qt.
class CommandLine
{
public:
    enum class Action {
        Run,
        Help,    // --help, -h: the usage on standard output, status 0
        Version, // --version: the version on standard output, status 0
        Refuse,  // an option neither the program's nor Qt's, or an argument: the usage on
                 // standard error, status 2
    };

    static CommandLine parse(int argc, const char *const *argv);

    Action action() const { return m_action; }
    // The argument refused, for the refusal's first line.
    const QByteArray &refused() const { return m_refused; }
    // Whether the program can open a window: DISPLAY or WAYLAND_DISPLAY is set, or the
    // command line (-platform, -display) or QT_QPA_PLATFORM names where to show it.
    bool displayGiven() const;

    static QByteArray usage();
    static QByteArray versionText();

private:
    Action m_action = Action::Run;
    QByteArray m_refused;
    bool m_platformGiven = false;
};
