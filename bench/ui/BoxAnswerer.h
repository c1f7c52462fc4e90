#pragma once

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>

// Answers every message box with the given button as soon as it is shown, and keeps the
// time the box spent on the screen, so that the handler's own time can be told from the
// time a user would take to answer.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer);
    ~BoxAnswerer() override;

    // Nanoseconds between the box being shown and the answer being clicked, summed
    // over every box since the last reset.
    qint64 waitedNs() const { return m_waitedNs; }
    int boxes() const { return m_boxes; }
    void reset()
    {
        m_waitedNs = 0;
        m_boxes = 0;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMessageBox::StandardButton m_answer;
    QElapsedTimer m_clock;
    qint64 m_waitedNs = 0;
    int m_boxes = 0;
};
