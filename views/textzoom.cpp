#include "views/textzoom.h"

#include "richtext/documentlengths.h"
#include "views/richtextview.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

namespace risala {

namespace {

constexpr int normalStep = 2;   // 100 %

// A paint device that is nothing but a resolution: a document laid out for it measures
// fonts and spacing at that many dots per inch. Nothing ever paints on it.
class LayoutResolution final : public QPaintDevice {
public:
    explicit LayoutResolution(int dpi) : m_dpi(dpi) {}
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        constexpr int side = 4096;
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return side;
        case PdmWidthMM:
        case PdmHeightMM: return side * 254 / (m_dpi * 10);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return QPaintDevice::metric(metric);
    }

private:
    int m_dpi;
};

// The layouts keep a plain pointer to their device, so each resolution lives as long
// as the program.
QPaintDevice *layoutResolution(int dpi)
{
    static std::map<int, std::unique_ptr<LayoutResolution>> made;
    auto &device = made[dpi];
    if (!device)
        device = std::make_unique<LayoutResolution>(dpi);
    return device.get();
}

// The resolution Qt lays a document out for when it has no device of its own: the
// primary screen's, as its fonts are measured.
int screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

bool inView(const QRect &caret, int viewHeight)
{
    return caret.top() >= 0 && caret.bottom() < viewHeight;
}

} // namespace

const QList<int> &TextZoom::steps()
{
    static const QList<int> percents{80, 90, 100, 110, 125, 150, 175, 200, 250};
    return percents;
}

TextZoom *TextZoom::attach(QTextEdit *view)
{
    return new TextZoom(view);
}

TextZoom::TextZoom(QTextEdit *view) : QObject(view), m_view(view), m_step(normalStep)
{
    // Text that takes its size from the view's own font (a page's headings, which Qt
    // sizes from it, or text without a size of its own) follows the layout's resolution
    // only when that font is measured in points. The window font is measured in pixels, so the view gets the same size in
    // points: nothing changes at 100 %.
    if (QFont font = view->font(); font.pixelSize() > 0) {
        font.setPointSizeF(font.pixelSize() * 72.0 / screenDpi());
        view->setFont(font);
    }
    // Shortcuts of the view's window work whichever of its controls has the focus; a
    // keypad plus or minus counts too.
    const auto bind = [this, view](QKeyCombination keys, void (TextZoom::*step)()) {
        auto *shortcut = new QShortcut(QKeySequence(keys), view);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, step);
    };
    bind(Qt::CTRL | Qt::Key_Plus, &TextZoom::zoomIn);
    bind(Qt::CTRL | Qt::Key_Equal, &TextZoom::zoomIn);
    bind(Qt::CTRL | Qt::Key_Minus, &TextZoom::zoomOut);
    bind(Qt::CTRL | Qt::Key_0, &TextZoom::reset);
    view->viewport()->installEventFilter(this);
}

void TextZoom::zoomIn()
{
    setStep(m_step + 1);
}

void TextZoom::zoomOut()
{
    setStep(m_step - 1);
}

void TextZoom::reset()
{
    setStep(normalStep);
}

// Ctrl+wheel is taken here before the view sees it: a read-only QTextEdit would
// otherwise change its own font, which the document's explicit sizes ignore.
bool TextZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto *wheel = static_cast<const QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return false;
    // A fine wheel or a touchpad turns in small parts; every whole notch is one step.
    const int turn = wheel->angleDelta().y();
    if ((turn > 0) != (m_wheel > 0))
        m_wheel = 0;
    m_wheel += turn;
    constexpr int notch = 120;
    if (const int notches = m_wheel / notch; notches != 0) {
        m_wheel -= notches * notch;
        setStep(m_step + notches);   // one layout for a fast turn of several notches
    }
    return true;
}

void TextZoom::setStep(int step)
{
    step = std::clamp(step, 0, int(steps().size()) - 1);
    if (step == m_step || !m_view)
        return;
    m_step = step;

    QTextEdit *view = m_view;
    if (auto *rich = qobject_cast<RichTextView *>(view))
        rich->completeDocument();   // laid out anew whole
    const int height = view->viewport()->height();
    const QRect before = view->cursorRect();

    // At 100 % the document is laid out as if no zoom existed.
    QTextDocument *doc = view->document();
    doc->documentLayout()->setPaintDevice(
        percent() == 100 ? nullptr : layoutResolution(qRound(screenDpi() * percent() / 100.0)));
    rtf::fitIndentsToLayout(doc);
    doc->markContentsDirty(0, doc->characterCount());

    // A caret in view keeps its place on the screen as far as its new height allows;
    // one out of view is brought into it.
    QScrollBar *bar = view->verticalScrollBar();
    const QRect after = view->cursorRect();
    if (inView(before, height)) {
        const int top = std::clamp(before.top(), 0, std::max(0, height - after.height()));
        bar->setValue(bar->value() + after.top() - top);
    } else {
        view->ensureCursorVisible();
    }
}

} // namespace risala
