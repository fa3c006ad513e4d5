#pragma once
// The program's own keyboard layout for its text boxes. X11 and Wayland have no
// per-program layout, so the program keeps one itself: while the Arabic layout is on,
// every box attached here turns each physical key (found by its native scan code) into
// what the Arabic (101) layout puts on that key, whatever the desktop's layout is.
// Alt+Shift, pressed anywhere in the program, switches between the Arabic layout and
// the desktop's own, for all attached boxes at once.
//
//   risala::ArabicKeyboard::attach(Edit1);              // a box follows the program's layout
//   risala::ArabicKeyboard::instance().setArabic(true); // done once at start-up by the reader
//
// Keys with Ctrl, Alt or Meta held pass untouched, so shortcuts (Ctrl+A, Ctrl+C,
// Ctrl+V, ...) keep working; so do keys the layout does not change (space, Enter,
// arrows, Backspace, the keypad). While the Arabic layout is on, an attached box takes
// keys directly rather than through an input method.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QLineEdit;

namespace risala {

class ArabicKeyboard : public QObject {
    Q_OBJECT
public:
    // The one keyboard of the program (created on first use, owned by the application).
    static ArabicKeyboard &instance();

    // Makes box follow the program's layout from now on (until the box is destroyed).
    static void attach(QLineEdit *box);

    bool isArabic() const { return m_arabic; }
    void setArabic(bool arabic);
    // What Alt+Shift does: the other layout.
    void toggle() { setArabic(!m_arabic); }

    // The text the Arabic (101) layout gives for the key with this PC scan code
    // (set 1), unshifted or with Shift; empty when the layout leaves the key alone.
    static QString arabicText(int scanCode, bool shift);

signals:
    void layoutChanged(bool arabic);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ArabicKeyboard(QObject *parent);
    void applyInputMethodSetting(QLineEdit *box) const;
    void followLayoutToggle(const QKeyEvent *key);
    bool translate(QLineEdit *box, QKeyEvent *key);
    QLineEdit *attachedBox(QObject *watched) const;

    QList<QPointer<QLineEdit>> m_boxes;
    bool m_arabic = false;
    bool m_toggleArmed = false;
    bool m_forwarding = false;
};

} // namespace risala
