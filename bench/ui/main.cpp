// In-process timings of the main window and the About box, on the platform the program
// runs on (xcb under Xvfb in bench/run). Each figure is printed as one line:
//   RESULT <name> <median> <min> <max> <runs> <first quartile> <third quartile>
//
//   bench_ui userdata COUNT [REPEATS [cp932|utf8 [CHARS]]]  fill, popup openings, deletion,
//                                       registration and copy with COUNT entries (in CP932
//                                       CR LF, or UTF-8 LF), each CHARS characters long if given
//   bench_ui about SECONDS [SERVER_PID]  CPU time of the About box while it scrolls
//   bench_ui about-floor SECONDS        the same for one label scrolled that way
//   bench_ui copy [REPEATS]             from a click on the popup's row to the text pasted
//   bench_ui limits KIND [REPEATS [LENGTH]]  fill, popup and copy with the fullest file
//                                       the limits take: every entry at the line limit
//                                       (or LENGTH), of kanji (CP932), or of letters with
//                                       combining marks or of emoji (UTF-8 with a BOM)

#include "BoxAnswerer.h"
#include "ClickToPaste.h"
#include "ClipboardReader.h"
#include "Cp932Codec.h"
#include "MainWindow.h"
#include "QtTranslation.h"
#include "WindowFont.h"
#include "PaintWatcher.h"
#include "Report.h"
#include "UserDataFile.h"
#include "UserDataFixture.h"
#include "AboutBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_ui: %s\n", what);
    std::exit(1);
}

// Runs the event loop until the condition holds; false on the deadline.
template <typename Condition>
bool spinUntil(Condition condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Whatever the last step posted (layout, updates, paints) is part of that step.
void drain()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void showAndWait(QWidget &widget)
{
    widget.show();
    if (!spinUntil([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); }))
        fail("the window was never exposed");
    // Without a window manager nothing gives the window the focus, and a popup opened
    // from an inactive window is closed again when the focus moves.
    widget.activateWindow();
    if (!spinUntil([&] { return QApplication::activeWindow() == &widget; }))
        fail("the window never became active");
    drain();
}

struct WindowUnderTest {
    QTemporaryDir folder;
    std::unique_ptr<MainWindow> form;

    WindowUnderTest()
    {
        if (!folder.isValid())
            fail("no temporary folder");
    }
    void start()
    {
        form = std::make_unique<MainWindow>(ProgramFolders(folder.path()));
        form->load();
        showAndWait(*form);
    }
    QComboBox *list() const { return form->findChild<QComboBox *>(u"Combo1"_s); }
    QPushButton *button(int n) const
    {
        return form->findChild<QPushButton *>(u"Option"_s + QString::number(n));
    }
    QAction *action(const QString &name) const { return form->findChild<QAction *>(name); }
};

// Lets the X server's answers to the last step (focus, mapping) arrive, as they would
// long before a user's next click.
void settle()
{
    drain();
    spinUntil([] { return false; }, 100);
}

// From showPopup() to the end of the popup's first paint.
double openPopupMs(QComboBox *list)
{
    settle();
    QWidget *viewport = list->view()->viewport();
    PaintWatcher watcher(viewport);
    QElapsedTimer clock;
    clock.start();
    list->showPopup();
    if (!spinUntil([&] { return watcher.paints() > 0; }))
        fail("the popup was never painted");
    const double ms = nsToMs(clock.nsecsElapsed());
    list->hidePopup();
    if (!spinUntil([&] { return !list->view()->isVisible(); }))
        fail("the popup did not close");
    drain();
    return ms;
}

// Copies the list's entry at this row as a click on it does, and waits until another
// client has pasted it. Answers the times from the activated signal to the handler's
// return and to the text pasted.
struct CopyTimes {
    double handlerMs;
    double pastedMs;
};
CopyTimes copyRow(ClipboardReader &reader, QComboBox *list, int row)
{
    list->setCurrentIndex(row);
    drain();
    QElapsedTimer clock;
    clock.start();
    emit list->activated(row);
    const double handlerMs = nsToMs(clock.nsecsElapsed());
    reader.request();
    std::optional<QByteArray> text;
    if (!spinUntil([&] { return (text = reader.poll()).has_value(); }))
        fail("nobody answered for the clipboard");
    const double pastedMs = nsToMs(clock.nsecsElapsed());
    if (text->isEmpty())
        fail("the clipboard held no text");
    drain();
    return {handlerMs, pastedMs};
}

// From the click on the user data genre until the list is filled, coming from another
// genre as a user does.
double fillUserDataMs(WindowUnderTest &w)
{
    w.button(1)->click();
    drain();
    QElapsedTimer clock;
    clock.start();
    w.button(9)->click();
    drain();
    return nsToMs(clock.nsecsElapsed());
}

int benchUserData(int count, int repeats, UserDataFixture::Encoding encoding, int chars)
{
    WindowUnderTest w;
    const QStringList entries = UserDataFixture::entries(count, chars);
    if (!UserDataFixture::write(w.folder.filePath(u"user.dat"_s), entries, encoding))
        fail("cannot write the user data file");
    w.start();
    QComboBox *list = w.list();
    bool readAsWritten = true;

    QList<double> fill, firstPopup, againPopup;
    double coldFill = -1, coldPopup = -1;
    for (int r = 0; r < repeats; ++r) {
        // The first in the process: nothing of the file is in Qt's caches yet.
        (coldFill < 0 ? coldFill : fill.emplace_back()) = fillUserDataMs(w);
        if (list->count() != count)
            fail("the list does not hold every entry");
        // A build that reads the file in another encoding still fills the list, with other
        // text: the figures are then not those of this file, and the table says so.
        if (r == 0) {
            for (int i = 0; i < count && readAsWritten; ++i)
                readAsWritten = list->itemText(i) == entries[i];
        }
        const double first = openPopupMs(list);
        if (coldPopup < 0)
            coldPopup = first;
        else
            firstPopup << first;
        againPopup << openPopupMs(list);
    }

    // A change of display size with the list full: the box's height follows its font.
    QList<double> resize;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer clock;
        clock.start();
        w.form->displaySizeTriggered(r % 2 ? DisplaySize::Regular : DisplaySize::Large);
        drain();
        resize << nsToMs(clock.nsecsElapsed());
    }
    w.form->displaySizeTriggered(DisplaySize::Regular);
    drain();
    openPopupMs(list);

    // Deletion: the box is answered at once; its time on the screen is not counted.
    QList<double> deletion, wholeDeletion, popupAfterDelete;
    {
        BoxAnswerer answerer(QMessageBox::Yes);
        QAction *del = w.action(u"mnuDel"_s);
        for (int r = 0; r < repeats; ++r) {
            const int before = list->count();
            list->setCurrentIndex(before / 2);
            answerer.reset();
            QElapsedTimer clock;
            clock.start();
            del->trigger();
            drain();
            const qint64 whole = clock.nsecsElapsed();
            if (answerer.boxes() != 1 || list->count() != before - 1)
                fail("the deletion did not happen");
            deletion << nsToMs(whole - answerer.waitedNs());
            wholeDeletion << nsToMs(whole);
            popupAfterDelete << openPopupMs(list);
        }
    }
    QFile file(w.folder.filePath(u"user.dat"_s));
    if (!file.open(QIODevice::ReadOnly)
        || file.readAll().count(UserDataFixture::lineEnd(encoding)) != count - repeats)
        fail("the file does not hold the entries left");
    file.close();

    // Registration as the register dialog's button makes it, with the list shown, of an
    // entry as long as the file's: the append, the list's new row and the next opening.
    QList<double> registration, popupAfterRegister;
    for (int r = 0; r < repeats; ++r) {
        const int before = list->count();
        const QString text = entries[r];
        QElapsedTimer clock;
        clock.start();
        const Result added = w.form->registerEntry(text);
        drain();
        registration << nsToMs(clock.nsecsElapsed());
        if (!added || list->count() != before + 1 || list->itemText(before) != text)
            fail("the registration did not happen");
        popupAfterRegister << openPopupMs(list);
    }

    // Copy: from the list's activated signal, as a click on a row reports it, until
    // another client has pasted the text.
    ClipboardReader reader;
    if (!reader.isValid())
        fail("no second connection to the X server");
    QList<double> copy;
    for (int r = 0; r < repeats; ++r)
        copy << copyRow(reader, list, (r * 7919) % list->count()).pastedMs;

    QByteArray prefix =
        (encoding == UserDataFixture::Encoding::Utf8 ? "utf8." : "") + QByteArray::number(count);
    if (chars > 0)
        prefix = "long" + QByteArray::number(chars) + "." + prefix;
    auto name = [&](const char *figure) { return QByteArray(figure + ("." + prefix)); };
    report(name("read_as_written").constData(), {readAsWritten ? 1.0 : 0.0});
    report(name("fill_cold").constData(), {coldFill});
    report(name("fill").constData(), fill);
    report(name("popup_cold").constData(), {coldPopup});
    report(name("popup_first").constData(), firstPopup);
    report(name("popup_again").constData(), againPopup);
    report(name("display_size").constData(), resize);
    report(name("delete").constData(), deletion);
    report(name("delete_with_box").constData(), wholeDeletion);
    report(name("popup_after_delete").constData(), popupAfterDelete);
    report(name("register").constData(), registration);
    report(name("popup_after_register").constData(), popupAfterRegister);
    report(name("copy").constData(), copy);
    return 0;
}

// The fullest file the limits take: as many entries as the list holds, each exactly as
// long as a line may be, numbered so that they differ.
QStringList entriesAtTheLimits(const QString &filler, qsizetype length)
{
    QStringList entries;
    entries.reserve(UserDataFile::MaxEntries);
    for (qsizetype i = 0; i < UserDataFile::MaxEntries; ++i) {
        QString entry = QString::number(i) + u' ';
        while (entry.size() + filler.size() <= length)
            entry += filler;
        while (entry.size() < length)
            entry += u'x';
        entries << entry;
    }
    return entries;
}

int benchLimits(const QString &kind, int repeats, qsizetype length)
{
    // Kanji are the widest a CP932 file holds; marks make every line one whose width
    // depends on how its characters combine; emoji are two units each.
    const QString filler = kind == u"marks" ? u"e\u0301\u0323"_s
        : kind == u"emoji"                  ? u"😀"_s
                                            : u"顔"_s;
    const QStringList entries = entriesAtTheLimits(filler, length);
    WindowUnderTest w;
    QByteArray bytes = kind == u"kanji" ? QByteArray() : QByteArray("\xEF\xBB\xBF");
    Cp932Codec codec;
    for (const QString &entry : entries) {
        const std::optional<QByteArray> encoded =
            kind == u"kanji" ? codec.encode(entry, Cp932Codec::Escapes::Refuse) : entry.toUtf8();
        if (!encoded)
            fail("an entry CP932 cannot hold");
        bytes += *encoded + "\r\n";
    }
    QFile file(w.folder.filePath(u"user.dat"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        fail("cannot write the user data file");
    file.close();
    w.start();
    QComboBox *list = w.list();
    ClipboardReader reader;
    if (!reader.isValid())
        fail("no second connection to the X server");

    QList<double> fill, popup, copy;
    for (int r = 0; r < repeats; ++r) {
        fill << fillUserDataMs(w);
        if (list->count() != entries.size() || list->itemText(list->count() - 1) != entries.last())
            fail("the list does not hold every entry as written");
        popup << openPopupMs(list);
        copy << copyRow(reader, list, (r * 7919) % int(entries.size())).pastedMs;
    }
    QByteArray prefix = "limits." + kind.toLatin1();
    if (length != UserDataFile::MaxLineLength)
        prefix += '.' + QByteArray::number(length);
    report(QByteArray(prefix + ".fill").constData(), fill);
    report(QByteArray(prefix + ".popup").constData(), popup);
    report(QByteArray(prefix + ".copy").constData(), copy);
    return 0;
}

qint64 ownCpuNs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000000
        + (qint64(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000;
}

// Times the process gave up the CPU to wait (for a timer, for the X server): its wakeups.
long ownWakeups()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// utime + stime of another process, from /proc/PID/stat.
qint64 processCpuNs(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold blanks; the fields after it are plain.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return ticks * 1000000000 / sysconf(_SC_CLK_TCK);
}

int benchAbout(double seconds, qint64 serverPid)
{
    AboutBox box;
    auto *timer = box.findChild<QTimer *>(u"Timer1"_s);
    if (!timer)
        fail("the About box has no Timer1");
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, &box, [&ticks] { ++ticks; });
    showAndWait(box);
    // Let the first ticks pass, so start-up work is not counted as scrolling.
    spinUntil([] { return false; }, 500);

    QElapsedTimer wall;
    const qint64 cpuBefore = ownCpuNs();
    const long wakeupsBefore = ownWakeups();
    const qint64 serverBefore = serverPid > 0 ? processCpuNs(serverPid) : -1;
    const int topBefore = box.creditsTopTwips();
    ticks = 0;
    wall.start();
    // The span is this one exec(): bench/run has callgrind count just inside it.
    QTimer::singleShot(int(seconds * 1000), qApp, &QCoreApplication::quit);
    QApplication::exec();
    const double wallNs = double(wall.nsecsElapsed());
    const qint64 cpu = ownCpuNs() - cpuBefore;
    const long wakeups = ownWakeups() - wakeupsBefore;
    if (box.creditsTopTwips() == topBefore)
        fail("the credits did not move");

    report("about_cpu_percent", {100.0 * double(cpu) / wallNs});
    report("about_ticks", {double(ticks)});
    report("about_wakeups_per_s", {double(wakeups) * 1e9 / wallNs});
    if (serverPid > 0 && serverBefore >= 0)
        report("about_server_cpu_percent",
               {100.0 * double(processCpuNs(serverPid) - serverBefore) / wallNs});
    return 0;
}

// The toolkit's floor for the About box: one label of the credits' size moved the way the
// credits move (10 twips every 10 ms, to the nearest pixel) over a black backdrop.
int benchAboutFloor(double seconds)
{
    QWidget window;
    window.setFixedSize(368, 129);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.setAutoFillBackground(true);
    auto *label = new QLabel(&window);
    label->setGeometry(24, 16, 337, 89);
    QPixmap image(label->size());
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setPen(Qt::green);
        painter.drawText(image.rect(), Qt::AlignCenter, u"(C) 2026 Kaopita Project"_s);
    }
    label->setPixmap(image);
    showAndWait(window);

    int topTwips = 129 * 15;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, &window, [&] {
        topTwips = topTwips < -89 * 15 ? 129 * 15 : topTwips - 10;
        label->move(24, qRound(topTwips / 15.0));
        ++ticks;
    });
    timer.start();
    spinUntil([] { return false; }, 500);

    QElapsedTimer wall;
    const qint64 cpuBefore = ownCpuNs();
    const long wakeupsBefore = ownWakeups();
    ticks = 0;
    wall.start();
    QTimer::singleShot(int(seconds * 1000), qApp, &QCoreApplication::quit);
    QApplication::exec();
    const double wallNs = double(wall.nsecsElapsed());
    report("about_floor_cpu_percent", {100.0 * double(ownCpuNs() - cpuBefore) / wallNs});
    report("about_floor_ticks", {double(ticks)});
    report("about_floor_wakeups_per_s", {double(ownWakeups() - wakeupsBefore) * 1e9 / wallNs});
    return 0;
}

// Opens the popup around this row, clicks the row in the middle of it with the real mouse
// from another client and waits, idle in the event loop, until that client has pasted the
// text. The middle row, since a press near the popup's edge scrolls the list under the
// mouse. Answers the row clicked.
std::pair<int, ClickToPaste::Pasted> clickRow(ClickToPaste &client, QComboBox *list, int row,
                                              QElapsedTimer &sinceLastClick)
{
    // Two clicks on one spot within the double-click interval are a double click, whose
    // second press the popup never sees: the clicks come further apart, as a user's do.
    if (sinceLastClick.isValid()) {
        const qint64 wait = QApplication::doubleClickInterval() + 100 - sinceLastClick.elapsed();
        if (wait > 0) {
            QEventLoop pause;
            QTimer::singleShot(int(wait), &pause, &QEventLoop::quit);
            pause.exec();
        }
    }
    list->setCurrentIndex(row);
    QAbstractItemView *view = list->view();
    PaintWatcher watcher(view->viewport());
    list->showPopup();
    if (!spinUntil([&] { return watcher.paints() > 0; }))
        fail("the popup was never painted");
    settle();
    const QModelIndex clicked = view->indexAt(view->viewport()->rect().center());
    if (!clicked.isValid())
        fail("the popup shows no row in its middle");
    // Without a window manager the root window's coordinates are the global ones.
    const QPoint target = view->viewport()->mapToGlobal(view->visualRect(clicked).center());

    std::optional<ClickToPaste::Pasted> pasted;
    QEventLoop idle;
    std::thread mouse([&] {
        pasted = client.clickAndPaste(target.x(), target.y(), 5000);
        QMetaObject::invokeMethod(&idle, &QEventLoop::quit, Qt::QueuedConnection);
    });
    idle.exec();
    mouse.join();
    sinceLastClick.start();
    if (!pasted)
        fail("the click on the popup's row put nothing on the clipboard");
    if (view->isVisible())
        fail("the popup stayed open after the click");
    drain();
    return {clicked.row(), *pasted};
}

int benchCopy(int repeats)
{
    WindowUnderTest w;
    w.start();
    ClipboardReader reader;
    ClickToPaste client;
    if (!reader.isValid() || !client.isValid())
        fail("no second connection to the X server, or no XTEST there");
    QComboBox *list = w.list();
    w.button(1)->click();
    drain();

    auto *halfWidth = w.form->findChild<QCheckBox *>(u"Check1"_s);
    QElapsedTimer sinceLastClick;
    for (const bool convert : {false, true}) {
        halfWidth->setChecked(convert);
        QList<double> clicked, taken;
        for (int r = 0; r < repeats; ++r) {
            const auto [row, pasted] = clickRow(client, list, r % list->count(), sinceLastClick);
            if (pasted.text.isEmpty())
                fail("the clipboard held no text");
            if (!convert && pasted.text != list->itemText(row).toUtf8())
                fail("the clipboard held another entry than the one clicked");
            clicked << pasted.ms;
            taken << pasted.takenMs;
        }

        // The part of it that is the program's own: from the list's activated signal, the
        // way the popup reports a click, with the event loop spinning.
        QList<double> handler, pasted;
        for (int r = 0; r < repeats; ++r) {
            const CopyTimes times = copyRow(reader, list, r % list->count());
            handler << times.handlerMs;
            pasted << times.pastedMs;
        }
        report(convert ? "copy_clicked_halfwidth" : "copy_clicked", clicked);
        report(convert ? "copy_clicked_taken_halfwidth" : "copy_clicked_taken", taken);
        report(convert ? "copy_handler_halfwidth" : "copy_handler", handler);
        report(convert ? "copy_signalled_halfwidth" : "copy_signalled", pasted);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As the program starts.
    QtTranslation::install();
    WindowFont::applyToApplication();
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    if (mode == u"userdata")
        return benchUserData(args.value(2, QString::number(UserDataFile::MaxEntries)).toInt(),
                             args.value(3, u"10"_s).toInt(),
                             args.value(4) == u"utf8" ? UserDataFixture::Encoding::Utf8
                                                      : UserDataFixture::Encoding::Cp932,
                             args.value(5, u"0"_s).toInt());
    if (mode == u"about")
        return benchAbout(args.value(2, u"10"_s).toDouble(), args.value(3, u"0"_s).toLongLong());
    if (mode == u"about-floor")
        return benchAboutFloor(args.value(2, u"10"_s).toDouble());
    if (mode == u"copy")
        return benchCopy(args.value(2, u"50"_s).toInt());
    if (mode == u"limits"
        && QStringList{u"kanji"_s, u"marks"_s, u"emoji"_s}.contains(args.value(2)))
        return benchLimits(args.value(2), args.value(3, u"5"_s).toInt(),
                           args.value(4, QString::number(UserDataFile::MaxLineLength)).toInt());
    std::fprintf(
        stderr,
        "usage: bench_ui userdata COUNT [REPEATS [cp932|utf8 [CHARS]]] | about SECONDS [SERVER_PID]"
        " | about-floor SECONDS | copy [REPEATS] | limits kanji|marks|emoji [REPEATS [LENGTH]]\n");
    return 2;
}
