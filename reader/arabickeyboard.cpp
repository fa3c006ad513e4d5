#include "reader/arabickeyboard.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace risala {

namespace {

// One key of the Arabic (101) layout: its PC scan code (set 1), then what it gives
// unshifted and with Shift. The lam-alef keys give two characters, lam then alef, as
// the chapters spell them. Marks are written as escapes, since alone they show nothing.
struct LayoutKey {
    int scanCode;
    const char16_t *plain;
    const char16_t *shifted;
};

constexpr LayoutKey arabic101[] = {
    {0x29, u"ذ", u"\u0651"},   // shadda
    {0x02, u"1", u"!"},
    {0x03, u"2", u"@"},
    {0x04, u"3", u"#"},
    {0x05, u"4", u"$"},
    {0x06, u"5", u"%"},
    {0x07, u"6", u"^"},
    {0x08, u"7", u"&"},
    {0x09, u"8", u"*"},
    {0x0A, u"9", u")"},        // the parentheses are swapped for right-to-left typing
    {0x0B, u"0", u"("},
    {0x0C, u"-", u"_"},
    {0x0D, u"=", u"+"},

    {0x10, u"ض", u"\u064E"},   // fatha
    {0x11, u"ص", u"\u064B"},   // fathatan
    {0x12, u"ث", u"\u064F"},   // damma
    {0x13, u"ق", u"\u064C"},   // dammatan
    {0x14, u"ف", u"لإ"},
    {0x15, u"غ", u"إ"},
    {0x16, u"ع", u"\u2018"},   // left single quotation mark
    {0x17, u"ه", u"÷"},
    {0x18, u"خ", u"×"},
    {0x19, u"ح", u"؛"},
    {0x1A, u"ج", u"<"},
    {0x1B, u"د", u">"},
    {0x2B, u"\\", u"|"},

    {0x1E, u"ش", u"\u0650"},   // kasra
    {0x1F, u"س", u"\u064D"},   // kasratan
    {0x20, u"ي", u"]"},
    {0x21, u"ب", u"["},
    {0x22, u"ل", u"لأ"},
    {0x23, u"ا", u"أ"},
    {0x24, u"ت", u"\u0640"},   // tatweel
    {0x25, u"ن", u"،"},
    {0x26, u"م", u"/"},
    {0x27, u"ك", u":"},
    {0x28, u"ط", u"\""},

    {0x56, u"\\", u"|"},       // the extra key of 102-key keyboards
    {0x2C, u"ئ", u"~"},
    {0x2D, u"ء", u"\u0652"},   // sukun
    {0x2E, u"ؤ", u"}"},
    {0x2F, u"ر", u"{"},
    {0x30, u"لا", u"لآ"},
    {0x31, u"ى", u"آ"},
    {0x32, u"ة", u"\u2019"},   // right single quotation mark
    {0x33, u"و", u","},
    {0x34, u"ز", u"."},
    {0x35, u"ظ", u"؟"},
};

// PC scan codes (set 1) of the layout switch's keys.
constexpr int scanLeftShift = 0x2A;
constexpr int scanRightShift = 0x36;
constexpr int scanLeftAlt = 0x38;

bool isShiftKey(const QKeyEvent *key, int scanCode)
{
    return key->key() == Qt::Key_Shift || scanCode == scanLeftShift || scanCode == scanRightShift;
}

bool isAltKey(const QKeyEvent *key, int scanCode)
{
    // With Shift already down, X reports the left Alt key as Meta.
    return key->key() == Qt::Key_Alt || scanCode == scanLeftAlt
        || (key->key() == Qt::Key_Meta && (key->modifiers() & Qt::ShiftModifier));
}

} // namespace

ArabicKeyboard::ArabicKeyboard(QObject *parent) : QObject(parent)
{
    // Application-wide, so the layout switch works wherever the focus is.
    QCoreApplication::instance()->installEventFilter(this);
}

ArabicKeyboard &ArabicKeyboard::instance()
{
    static QPointer<ArabicKeyboard> keyboard;
    if (!keyboard)
        keyboard = new ArabicKeyboard(QCoreApplication::instance());
    return *keyboard;
}

void ArabicKeyboard::attach(QLineEdit *box)
{
    ArabicKeyboard &keyboard = instance();
    if (keyboard.attachedBox(box))
        return;
    keyboard.m_boxes.append(box);
    keyboard.applyInputMethodSetting(box);
}

void ArabicKeyboard::setArabic(bool arabic)
{
    if (m_arabic == arabic)
        return;
    m_arabic = arabic;
    m_boxes.removeAll(nullptr);
    for (const QPointer<QLineEdit> &box : std::as_const(m_boxes))
        applyInputMethodSetting(box);
    emit layoutChanged(m_arabic);
}

void ArabicKeyboard::applyInputMethodSetting(QLineEdit *box) const
{
    // An input method would turn the desktop layout's keys into text before we see
    // them; our own layout needs the raw keys.
    box->setAttribute(Qt::WA_InputMethodEnabled, !m_arabic);
}

QString ArabicKeyboard::arabicText(int scanCode, bool shift)
{
    for (const LayoutKey &k : arabic101) {
        if (k.scanCode == scanCode)
            return QString::fromUtf16(shift ? k.shifted : k.plain);
    }
    return {};
}

QLineEdit *ArabicKeyboard::attachedBox(QObject *watched) const
{
    for (const QPointer<QLineEdit> &box : m_boxes) {
        if (box && box == watched)
            return box;
    }
    return nullptr;
}

bool ArabicKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A key reaches the window first and is then passed to the focused widget (and on
    // to its parents when ignored): the window sees each key exactly once.
    if (watched->isWindowType()) {
        followLayoutToggle(key);
        return false;
    }
    if (!m_arabic || m_forwarding || event->type() != QEvent::KeyPress)
        return false;
    if (QLineEdit *box = attachedBox(watched))
        return translate(box, key);
    return false;
}

void ArabicKeyboard::followLayoutToggle(const QKeyEvent *key)
{
    if (key->isAutoRepeat())
        return;
    const int scanCode = platform::pcScanCode(key->nativeScanCode());
    const bool shift = isShiftKey(key, scanCode);
    const bool alt = isAltKey(key, scanCode);
    if (key->type() == QEvent::KeyPress) {
        // Armed when the second of the two goes down; any other key in between makes
        // it a shortcut such as Alt+Shift+Tab, not a switch.
        if ((shift && (key->modifiers() & Qt::AltModifier))
            || (alt && (key->modifiers() & Qt::ShiftModifier)))
            m_toggleArmed = true;
        else if (!shift && !alt)
            m_toggleArmed = false;
        return;
    }
    if (m_toggleArmed && (shift || alt)) {
        m_toggleArmed = false;
        toggle();
    }
}

bool ArabicKeyboard::translate(QLineEdit *box, QKeyEvent *key)
{
    constexpr Qt::KeyboardModifiers commandModifiers =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier;
    if (key->modifiers() & commandModifiers)
        return false;
    const QString text = arabicText(platform::pcScanCode(key->nativeScanCode()),
                                    key->modifiers() & Qt::ShiftModifier);
    if (text.isEmpty())
        return false;
    // The key code follows the text, as for a key of a real Arabic layout.
    const int code = text.size() == 1 ? int(text.at(0).toUpper().unicode()) : int(Qt::Key_unknown);
    QKeyEvent arabic(QEvent::KeyPress, code, key->modifiers(), key->nativeScanCode(),
                     key->nativeVirtualKey(), key->nativeModifiers(), text,
                     key->isAutoRepeat(), key->count());
    const QScopedValueRollback forwarding(m_forwarding, true);
    QCoreApplication::sendEvent(box, &arabic);
    key->setAccepted(arabic.isAccepted());
    return true;
}

} // namespace risala
