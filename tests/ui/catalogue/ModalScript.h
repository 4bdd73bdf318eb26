#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

// A user who answers the modal windows that a call opens, in turn, each answer expecting a
// window of its class. A window of another class, one too many, an answer that leaves its
// window open, or a window still open when the time is up fails the test and is closed, so a
// run never waits for a user; the polling ends with the script.
class TModalScript : public QObject
{
public:
    // Answer runs on the next modal window, which must be a T. An answer may open a modal
    // window of its own: the script goes on answering while it is open.
    template <class T>
    TModalScript& Then(std::function<void(T&)> Answer)
    {
        FSteps.push_back({T::staticMetaObject.className(), [Answer](QWidget& Window) {
                              Answer(*qobject_cast<T*>(&Window));
                          }});
        if (FSteps.size() == 1 && !FPolling)
            Poll();
        return *this;
    }
    // Whether every answer was given.
    bool Done() const { return FSteps.empty(); }
    // The class names of the windows answered, in order.
    QStringList Answered;

private:
    struct TStep
    {
        const char* ClassName;
        std::function<void(QWidget&)> Answer;
    };
    static constexpr int PollMs = 5;
    // About 20 s of polls for a window to open, a quarter of it for one left open.
    static constexpr int Polls = 4000;

    static void Close(QWidget& Window)
    {
        if (auto* Dialog = qobject_cast<QDialog*>(&Window))
            Dialog->reject();
        else
            Window.close();
    }
    void Poll()
    {
        FPolling = true;
        QTimer::singleShot(PollMs, this, [this] { Check(); });
    }
    void Check()
    {
        QWidget* Modal = QApplication::activeModalWidget();
        if (Modal && !Modal->isVisible())
            Modal = nullptr;
        if (FAnswered && !FAnswered->isVisible())
            FAnswered = nullptr;
        const bool Left = Modal && Modal == FAnswered;
        FLeft = Left ? FLeft + 1 : 0;
        // A while after the last answer, with no window open, the script is over.
        FIdle = Modal ? 0 : FIdle + 1;
        if (FIdle > Polls && FSteps.empty()) {
            FPolling = false;
            return;
        }
        // Before the answer, which may wait in a window of its own.
        Poll();
        if (Left && FLeft > Polls / 4) {
            ADD_FAILURE() << "the answer left " << Modal->metaObject()->className() << " open";
            Close(*Modal);
        } else if (Modal && !Left) {
            Answer(*Modal);
        } else if (FIdle > Polls) {
            ADD_FAILURE() << FSteps.front().ClassName << " did not open";
            FSteps.clear();
        }
    }
    void Answer(QWidget& Window)
    {
        if (FSteps.empty() || !Window.inherits(FSteps.front().ClassName)) {
            ADD_FAILURE() << Window.metaObject()->className() << " opened, "
                          << (FSteps.empty() ? "one window too many" : FSteps.front().ClassName)
                          << " expected";
            Close(Window);
            return;
        }
        const TStep Step = std::move(FSteps.front());
        FSteps.pop_front();
        Answered << QString::fromLatin1(Step.ClassName);
        FAnswered = &Window;
        Step.Answer(Window);
    }

    std::deque<TStep> FSteps;
    // Gone or hidden with its window: a window shown again counts as a new one.
    QPointer<QWidget> FAnswered;
    int FLeft = 0;
    int FIdle = 0;
    bool FPolling = false;
};
