#include "SelectionServer.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

// A client of the test's own X server: the program that copied, another that copies, or
// one that pastes.
class Client
{
public:
    Client()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_window = newWindow();
    }
    ~Client() { xcb_disconnect(m_connection); }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    bool isValid() const { return !xcb_connection_has_error(m_connection); }
    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t window() const { return m_window; }

    xcb_window_t newWindow()
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
        xcb_flush(m_connection);
        return window;
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
        std::free(reply);
        return atom;
    }

    // A time stamp of the server's: that of a change to a property of this client's window.
    xcb_timestamp_t serverTime()
    {
        const xcb_atom_t mark = atom("KAOPITA_TEST_MARK");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, mark, XCB_ATOM_STRING, 8,
                            1, "x");
        xcb_flush(m_connection);
        for (;;) {
            xcb_generic_event_t *event = xcb_wait_for_event(m_connection);
            if (!event)
                return XCB_CURRENT_TIME;
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            const bool ours =
                (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->atom == mark;
            const xcb_timestamp_t time = notify->time;
            std::free(event);
            if (ours)
                return time;
        }
    }

    void setOwner(xcb_window_t owner, xcb_timestamp_t time)
    {
        xcb_set_selection_owner(m_connection, owner, atom("CLIPBOARD"), time);
        xcb_flush(m_connection);
    }

    xcb_window_t owner()
    {
        xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, atom("CLIPBOARD")), nullptr);
        const xcb_window_t window = reply ? reply->owner : xcb_window_t(XCB_NONE);
        std::free(reply);
        return window;
    }

    // The property's value and type, deleted once read.
    QByteArray take(xcb_window_t window, xcb_atom_t property, xcb_atom_t *type = nullptr)
    {
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 1, window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24),
                                   nullptr);
        QByteArray value;
        if (reply) {
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
            if (type)
                *type = reply->type;
        }
        std::free(reply);
        xcb_flush(m_connection);
        return value;
    }

    // The next event that the predicate takes, within the deadline; the others are
    // dropped. Null at the deadline.
    template <typename Wanted>
    xcb_generic_event_t *waitFor(Wanted wanted, int ms = 10000)
    {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (event && wanted(event))
                return event;
            std::free(event);
            if (event)
                continue;
            if (deadline.hasExpired() || xcb_connection_has_error(m_connection))
                return nullptr;
            pollfd ready{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&ready, 1, int(std::min<qint64>(deadline.remainingTime(), 50)));
        }
    }

    // Asks for the CLIPBOARD as `target` into `property` of the window; the property the
    // answer names (None when refused).
    xcb_atom_t request(xcb_window_t window, xcb_atom_t target, xcb_atom_t property,
                       xcb_timestamp_t time = XCB_CURRENT_TIME)
    {
        xcb_convert_selection(m_connection, window, atom("CLIPBOARD"), target, property, time);
        xcb_flush(m_connection);
        xcb_generic_event_t *event = waitFor([window](xcb_generic_event_t *e) {
            return (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY
                && reinterpret_cast<xcb_selection_notify_event_t *>(e)->requestor == window;
        });
        const xcb_atom_t answered = event
            ? reinterpret_cast<xcb_selection_notify_event_t *>(event)->property
            : xcb_atom_t(XCB_NONE);
        std::free(event);
        return answered;
    }

    // The rest of a paste in pieces once the property held INCR: each piece asked for by
    // deleting the property, until the empty one. "<stopped>" when a piece did not come.
    QByteArray receivePieces(xcb_window_t window, xcb_atom_t property, int pieces = -1)
    {
        QByteArray whole;
        for (int piece = 0; pieces < 0 || piece < pieces; ++piece) {
            xcb_generic_event_t *event = waitFor([window, property](xcb_generic_event_t *e) {
                const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(e);
                return (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->window == window
                    && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!event)
                return "<stopped>";
            std::free(event);
            const QByteArray part = take(window, property);
            if (part.isEmpty())
                return whole;
            whole += part;
        }
        return whole;
    }

    // Answers requests for TIMESTAMP with the time of its copy, as the program's window
    // does (None without a copy), until `done` says so.
    template <typename Done>
    void answerTimestamps(xcb_timestamp_t copied, Done done)
    {
        while (!done()) {
            xcb_generic_event_t *event = waitFor(
                [](xcb_generic_event_t *e) {
                return (e->response_type & 0x7f) == XCB_SELECTION_REQUEST;
                },
                5);
            if (!event)
                continue;
            const auto request = *reinterpret_cast<xcb_selection_request_event_t *>(event);
            std::free(event);
            union {
                xcb_selection_notify_event_t notify;
                char bytes[32];
            } answer{};
            answer.notify.response_type = XCB_SELECTION_NOTIFY;
            answer.notify.requestor = request.requestor;
            answer.notify.selection = request.selection;
            answer.notify.target = request.target;
            answer.notify.time = request.time;
            answer.notify.property = XCB_NONE;
            if (request.target == atom("TIMESTAMP") && copied != XCB_CURRENT_TIME) {
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                    request.property, XCB_ATOM_INTEGER, 32, 1, &copied);
                answer.notify.property = request.property;
            }
            xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                           answer.bytes);
            xcb_flush(m_connection);
        }
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_window = XCB_NONE;
};

// A server serving in a thread of its own, as kaopita-clipboard does after the hand-over.
class Serving
{
public:
    Serving(const QByteArray &text, int stallMs = SelectionServer::DefaultStallMs)
        : m_text(text)
        , m_server(m_text.constData(), std::size_t(m_text.size()), stallMs)
    {
    }
    ~Serving()
    {
        if (m_done.valid()
            && m_done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            Client other;
            other.setOwner(other.window(), XCB_CURRENT_TIME);
            m_done.wait();
        }
    }
    Serving(const Serving &) = delete;
    Serving &operator=(const Serving &) = delete;

    // Takes a clipboard nobody owns, and serves it.
    bool start()
    {
        if (m_server.take(XCB_NONE) != SelectionServer::Taken::Serving)
            return false;
        m_done = std::async(std::launch::async, [this] { m_server.serve(); });
        return true;
    }
    bool hasEnded(int withinMs)
    {
        return m_done.wait_for(std::chrono::milliseconds(withinMs)) == std::future_status::ready;
    }
    const SelectionServer &server() const { return m_server; }

private:
    QByteArray m_text;
    SelectionServer m_server;
    std::future<void> m_done;
};

} // namespace

// The keeper's X side against a private Xvfb: whose copy it takes, what it answers, and
// how it copes with requestors that go away or stall.
class tst_SelectionServer : public QObject
{
    Q_OBJECT

private:
    pid_t m_xvfb = 0;
    std::size_t m_maxData = 0;

    // Leaves the clipboard to nobody, so that a server can take it.
    static void clearClipboard()
    {
        Client client;
        client.setOwner(XCB_NONE, XCB_CURRENT_TIME);
        client.owner();
    }
    // A text too large for one request, so that it goes in pieces.
    QByteArray largeText() const { return QByteArray(qsizetype(m_maxData) + (1 << 20), 'k'); }

private slots:
    void initTestCase()
    {
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        m_xvfb = ::fork();
        if (m_xvfb == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset",
                     nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        QByteArray number;
        char c;
        pollfd ready{fds[0], POLLIN, 0};
        while (::poll(&ready, 1, 30000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.isEmpty())
            QSKIP("Xvfb did not start (scripts/test installs it)");
        ::setenv("DISPLAY", QByteArray(":" + number).constData(), 1);
        Client client;
        QVERIFY(client.isValid());
        m_maxData = std::size_t(xcb_get_maximum_request_length(client.connection())) * 4 - 28;
    }
    void cleanupTestCase()
    {
        if (m_xvfb > 0) {
            ::kill(m_xvfb, SIGTERM);
            ::waitpid(m_xvfb, nullptr, 0);
        }
    }
    void init() { clearClipboard(); }

    // Another client copies just as the keeper takes over from the program, in a later
    // millisecond than the program's copy: however the two fall, the other client's copy
    // is the one on the clipboard at the end.
    void takeOver_neverTakesANewerCopy()
    {
        Client program;
        Client other;
        QVERIFY(program.isValid() && other.isValid());
        std::mt19937 random(20270105);
        std::uniform_int_distribution<int> delay(0, 1500);
        int stolen = 0;
        int served = 0;
        constexpr int Rounds = 1000;
        const QByteArray text("(^_^)");
        for (int round = 0; round < Rounds; ++round) {
            const xcb_timestamp_t copied = program.serverTime();
            program.setOwner(program.window(), copied);
            QCOMPARE(program.owner(), program.window());
            // The other client's copy comes in a later millisecond.
            while (other.serverTime() == copied) {
            }
            SelectionServer keeper(text.constData(), std::size_t(text.size()));
            std::atomic<bool> taken = false;
            SelectionServer::Taken outcome = SelectionServer::Taken::Failed;
            std::thread keeping([&] {
                outcome = keeper.take(program.window());
                taken = true;
            });
            const int wait = delay(random);
            std::thread copying([&] {
                std::this_thread::sleep_for(std::chrono::microseconds(wait));
                other.setOwner(other.window(), XCB_CURRENT_TIME);
                other.owner();
            });
            program.answerTimestamps(copied, [&] { return taken.load(); });
            keeping.join();
            copying.join();
            QVERIFY(outcome != SelectionServer::Taken::Failed);
            served += outcome == SelectionServer::Taken::Serving;
            const xcb_window_t owner = other.owner();
            stolen += owner == keeper.window();
            QVERIFY2(owner == other.window() || owner == keeper.window(),
                     "the clipboard has an owner nobody gave it");
        }
        qInfo("%d of %d rounds had the keeper serve before the other client copied", served,
              Rounds);
        QVERIFY2(stolen == 0,
                 qPrintable(u"the keeper took the newer copy in %1 of %2 rounds"_s.arg(stolen).arg(
                     Rounds)));
    }

    // The program's window no longer holds a copy (another program copied and it was
    // told so): the keeper leaves the clipboard alone.
    void takeOver_programWithoutItsCopy_leavesTheClipboardAlone()
    {
        Client program;
        program.setOwner(program.window(), program.serverTime());
        SelectionServer keeper("x", 1);
        std::atomic<bool> taken = false;
        SelectionServer::Taken outcome = SelectionServer::Taken::Failed;
        std::thread keeping([&] {
            outcome = keeper.take(program.window());
            taken = true;
        });
        // Answers None: it has nothing to tell.
        program.answerTimestamps(XCB_CURRENT_TIME, [&] { return taken.load(); });
        keeping.join();
        QCOMPARE(outcome, SelectionServer::Taken::OwnedByAnother);
        QCOMPARE(program.owner(), program.window());
    }

    void requestTime_data()
    {
        QTest::addColumn<int>("offset"); // from the ownership time; INT_MIN: CurrentTime
        QTest::addColumn<bool>("served");
        QTest::newRow("stamped with the ownership time") << 0 << true;
        QTest::newRow("stamped later") << 1 << true;
        QTest::newRow("stamped before the ownership") << -1 << false;
        QTest::newRow("CurrentTime") << INT_MIN << true;
    }
    void requestTime()
    {
        QFETCH(int, offset);
        QFETCH(bool, served);
        Serving serving("(^_^)");
        QVERIFY(serving.start());
        Client requestor;
        const xcb_atom_t property = requestor.atom("KAOPITA_TEST_PASTE");
        const xcb_timestamp_t owned = serving.server().ownershipTime();
        const xcb_timestamp_t time =
            offset == INT_MIN ? XCB_CURRENT_TIME : xcb_timestamp_t(qint64(owned) + offset);
        const xcb_atom_t answered =
            requestor.request(requestor.window(), requestor.atom("UTF8_STRING"), property, time);
        QCOMPARE(answered == property, served);
        if (served)
            QCOMPARE(requestor.take(requestor.window(), property), QByteArray("(^_^)"));
    }

    // STRING is Latin-1: × (U+00D7, lead byte C3) is one byte of its own; the
    // characters outside Latin-1 become '?'.
    void string_isLatin1()
    {
        Serving serving(u"(×｡×）y-~~~"_s.toUtf8());
        QVERIFY(serving.start());
        Client requestor;
        const xcb_atom_t property = requestor.atom("KAOPITA_TEST_PASTE");
        QCOMPARE(requestor.request(requestor.window(), XCB_ATOM_STRING, property), property);
        xcb_atom_t type = XCB_NONE;
        QCOMPARE(requestor.take(requestor.window(), property, &type),
                 QByteArray("(\xd7?\xd7?y-~~~"));
        QCOMPARE(type, xcb_atom_t(XCB_ATOM_STRING));
    }

    // Several targets at once: each converted into its own property, and one that can't be
    // has its property turned to None in the list.
    void multiple_convertsEachPair()
    {
        Serving serving(u"(×_×)"_s.toUtf8());
        QVERIFY(serving.start());
        Client requestor;
        const xcb_window_t window = requestor.window();
        const xcb_atom_t list = requestor.atom("KAOPITA_TEST_LIST");
        const xcb_atom_t first = requestor.atom("KAOPITA_TEST_FIRST");
        const xcb_atom_t second = requestor.atom("KAOPITA_TEST_SECOND");
        const xcb_atom_t third = requestor.atom("KAOPITA_TEST_THIRD");
        const xcb_atom_t pairs[] = {requestor.atom("UTF8_STRING"), first, XCB_ATOM_STRING, second,
                                    requestor.atom("image/png"),   third};
        xcb_change_property(requestor.connection(), XCB_PROP_MODE_REPLACE, window, list,
                            requestor.atom("ATOM_PAIR"), 32, 6, pairs);
        QCOMPARE(requestor.request(window, requestor.atom("MULTIPLE"), list), list);
        QCOMPARE(requestor.take(window, first), u"(×_×)"_s.toUtf8());
        QCOMPARE(requestor.take(window, second), QByteArray("(\xd7_\xd7)"));
        const QByteArray answered = requestor.take(window, list);
        QCOMPARE(answered.size(), qsizetype(sizeof pairs));
        xcb_atom_t result[6];
        std::memcpy(result, answered.constData(), sizeof result);
        QCOMPARE(result[1], first);
        QCOMPARE(result[3], second);
        QCOMPARE(result[5], xcb_atom_t(XCB_NONE));
    }

    void abandonedPastesInPieces_freeTheirSlots_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::addColumn<int>("stallMs");
        // Their slots come free long before any of them would count as stalled.
        QTest::newRow("requestors' windows destroyed") << true << 60000;
        QTest::newRow("requestors that stall") << false << 300;
    }
    // Sixteen requestors start a large paste and never ask for its first piece: their
    // slots are freed when their windows go, or once they have stalled, and a later large
    // paste goes whole.
    void abandonedPastesInPieces_freeTheirSlots()
    {
        QFETCH(bool, destroyed);
        QFETCH(int, stallMs);
        const QByteArray text = largeText();
        Serving serving(text, stallMs);
        QVERIFY(serving.start());
        Client abandoning;
        const xcb_atom_t property = abandoning.atom("KAOPITA_TEST_PASTE");
        const xcb_atom_t utf8 = abandoning.atom("UTF8_STRING");
        for (int i = 0; i < 16; ++i) {
            const xcb_window_t window = abandoning.newWindow();
            QCOMPARE(abandoning.request(window, utf8, property), property);
            if (destroyed)
                xcb_destroy_window(abandoning.connection(), window);
        }
        xcb_flush(abandoning.connection());

        Client requestor;
        const xcb_window_t window = requestor.window();
        const QDeadlineTimer deadline(5000);
        xcb_atom_t answered = XCB_NONE;
        while ((answered = requestor.request(window, utf8, property)) == XCB_NONE
               && !deadline.hasExpired()) {
        }
        QVERIFY2(answered == property, "every later large paste was refused");
        xcb_atom_t type = XCB_NONE;
        requestor.take(window, property, &type);
        QCOMPARE(type, requestor.atom("INCR"));
        const QByteArray pasted = requestor.receivePieces(window, property);
        QCOMPARE(pasted.size(), text.size());
        QVERIFY(pasted == text);
    }

    void clipboardTakenDuringAPasteInPieces_data()
    {
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("the paste goes on") << true;
        QTest::newRow("the paste stalls") << false;
    }
    // Another client copies while a large paste is under way: the paste still gets the
    // whole text, and the server ends once it is done, or once it has stalled.
    void clipboardTakenDuringAPasteInPieces()
    {
        QFETCH(bool, goesOn);
        const QByteArray text = largeText();
        Serving serving(text, 300);
        QVERIFY(serving.start());
        Client requestor;
        const xcb_window_t window = requestor.window();
        const xcb_atom_t property = requestor.atom("KAOPITA_TEST_PASTE");
        QCOMPARE(requestor.request(window, requestor.atom("UTF8_STRING"), property), property);
        requestor.take(window, property);
        QByteArray pasted = requestor.receivePieces(window, property, 1);

        Client other;
        other.setOwner(other.window(), XCB_CURRENT_TIME);
        QCOMPARE(other.owner(), other.window());
        if (goesOn) {
            pasted += requestor.receivePieces(window, property);
            QCOMPARE(pasted.size(), text.size());
            QVERIFY(pasted == text);
        }
        QVERIFY2(serving.hasEnded(10000), "the server went on after the clipboard changed hands");
    }
};

QTEST_GUILESS_MAIN(tst_SelectionServer)
#include "tst_SelectionServer.moc"
