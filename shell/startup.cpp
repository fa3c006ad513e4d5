#include "shell/startup.h"

#include "shell/splash.h"
#include "shell/windows.h"
#include "content/fonts/fonts.h"
#include "platform/platform.h"
#include "shell/skin/messages.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLocale>
#include <QIcon>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace risala {
namespace {

using namespace std::chrono_literals;

// Long enough for any display server to map and expose a window; the bound only keeps
// the start from waiting for ever on one that never exposes the splash.
constexpr auto kSplashPaintBound = 1500ms;

// Notes the first paint of one widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *watched) { watched->installEventFilter(this); }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};

// Wakes the current thread's event loop once, when `bound` has passed, unless it is
// stopped before: timers are held while the splash waits for its paint, so none can.
class WakeUpAfter {
public:
    explicit WakeUpAfter(std::chrono::milliseconds bound)
        : m_dispatcher(QAbstractEventDispatcher::instance()),
          m_thread([this, bound] {
              std::unique_lock lock(m_mutex);
              if (!m_stopped.wait_for(lock, bound, [this] { return m_stop; }))
                  m_dispatcher->wakeUp();
          })
    {
    }
    ~WakeUpAfter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_stopped.notify_one();
        m_thread.join();
    }

private:
    QAbstractEventDispatcher *m_dispatcher;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace

void setDesktopIdentity()
{
    // Every window and message box carries the program's icon, and a dock or task bar
    // matches the windows to the desktop entry (org.risala.Risala.desktop) by their
    // class, which Qt takes from the application name (the program's title, "risala")
    // and the entry names in StartupWMClass.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ART/ICON.PNG")));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.risala.Risala"));
    // The program speaks Arabic: assistive technology reads its texts in the language
    // of the program's locale.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
}

bool showSplash()
{
    createSplash();
    PaintWatch watch(splashf->Image1);
    splashf->show();

    // Only what the window system needs to map, expose and paint the splash is
    // handled here; clicks, keys and timers stay queued for the message loop.
    constexpr QEventLoop::ProcessEventsFlags held =
        QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
    const QDeadlineTimer deadline(kSplashPaintBound);
    {
        const WakeUpAfter alarm(kSplashPaintBound);
        while (!watch.painted() && !deadline.hasExpired())
            QCoreApplication::processEvents(held | QEventLoop::WaitForMoreEvents);
    }
    // One pass more without waiting: whatever the paint left queued for the display
    // server goes out before the rest of the start keeps this thread busy.
    QCoreApplication::processEvents(held);
    return watch.painted();
}

void createFontsAndOtherWindows()
{
    registerBundledFonts();
    QApplication::setFont(windowFont());
    createOtherWindows();
}

int runProgram()
{
    try {
        showSplash();
        createFontsAndOtherWindows();
    } catch (const std::exception &e) {
        // No window is left to take the input and timers that were held meanwhile.
        destroyWindows();
        // The program's own fonts may be what failed; the box's text needs some font.
        platform::showInstalledFonts();
        showError(QString::fromUtf8(e.what()));
        return 1;
    }
    const int code = QCoreApplication::exec();
    destroyWindows();
    return code;
}

} // namespace risala
