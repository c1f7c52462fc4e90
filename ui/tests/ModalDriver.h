#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the modal windows a handler opens: each expected window is polled for with a
// deadline and handed to its answer, which must close it. Queue the answers, run the
// handler, then check done() and what was seen.
class ModalDriver : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;

    explicit ModalDriver(int deadlineMs = 5000) : m_deadlineMs(deadlineMs)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    }

    void expect(Answer answer)
    {
        m_answers.push_back(std::move(answer));
        if (!m_timer.isActive()) {
            m_deadline = QDeadlineTimer(m_deadlineMs);
            m_timer.start();
        }
    }

    // A message box: its text is recorded, then the given button is clicked.
    void expectMessage(QMessageBox::StandardButton button)
    {
        expect([this, button](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box) {
                refuse(widget);
                return;
            }
            messages << box->text();
            titles << box->windowTitle();
            icons << box->icon();
            // How the text is drawn: as written, or read as markup.
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            formats << (label ? label->textFormat() : box->textFormat());
            buttons << box->standardButtons();
            defaults << (box->defaultButton() ? box->standardButton(box->defaultButton())
                                              : QMessageBox::NoButton);
            if (QAbstractButton *answer = box->button(button))
                answer->click();
            else
                box->close();
        });
    }

    // A dialog of the given object name, handed to the answer. Anything else is recorded
    // as unexpected and closed.
    void expectDialog(const QString &objectName, Answer answer)
    {
        expect([this, objectName, answer = std::move(answer)](QWidget *widget) {
            if (widget->objectName() != objectName) {
                refuse(widget);
                return;
            }
            answer(widget);
        });
    }

    // From now on a modal window that shows up while no answer is queued is recorded as
    // unexpected and closed, so a stray box fails the test instead of hanging it.
    void closeUnexpected()
    {
        m_closeUnexpected = true;
        if (!m_timer.isActive()) {
            m_deadline = QDeadlineTimer(m_deadlineMs);
            m_timer.start();
        }
    }

    bool done() const { return m_answers.empty() && m_unexpected.isEmpty() && !m_timedOut; }
    QStringList unexpected() const { return m_unexpected; }

    QStringList messages;
    QStringList titles;
    QList<QMessageBox::Icon> icons;
    QList<Qt::TextFormat> formats;
    QList<QMessageBox::StandardButtons> buttons;
    QList<QMessageBox::StandardButton> defaults;

private:
    void refuse(QWidget *widget)
    {
        QString seen = QString::fromLatin1(widget->metaObject()->className()) + u' '
            + widget->objectName();
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            seen += QStringLiteral(": ") + box->text();
        m_unexpected << seen;
        if (auto *dialog = qobject_cast<QDialog *>(widget))
            dialog->reject();
        else
            widget->close();
    }

    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // An answer that left its window open would leave the handler waiting forever;
        // past the deadline the window is closed and the test fails instead of hanging.
        if (modal && modal == m_lastAnswered && modal->isVisible() && m_deadline.hasExpired()) {
            m_timedOut = true;
            m_unexpected << QStringLiteral("still open after its answer: ")
                    + QString::fromLatin1(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        if (m_answers.empty()) {
            if (!m_closeUnexpected) {
                m_timer.stop();
                return;
            }
            if (modal && modal != m_lastAnswered && modal->isVisible()) {
                m_lastAnswered = modal;
                refuse(modal);
            } else if (modal != m_lastAnswered) {
                m_lastAnswered = nullptr;
            }
            return;
        }
        if (modal && modal != m_lastAnswered && modal->isVisible()) {
            m_lastAnswered = modal;
            Answer answer = std::move(m_answers.front());
            m_answers.erase(m_answers.begin());
            answer(modal);
            m_deadline = QDeadlineTimer(m_deadlineMs);
            return;
        }
        if (modal != m_lastAnswered)
            m_lastAnswered = nullptr;
        if (m_deadline.hasExpired()) {
            m_timedOut = true;
            m_answers.clear();
            if (!m_closeUnexpected)
                m_timer.stop();
        }
    }

    int m_deadlineMs;
    QTimer m_timer;
    QDeadlineTimer m_deadline;
    std::vector<Answer> m_answers;
    QPointer<QWidget> m_lastAnswered;
    QStringList m_unexpected;
    bool m_timedOut = false;
    bool m_closeUnexpected = false;
};
