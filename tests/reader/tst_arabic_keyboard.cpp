// The program's Arabic keyboard layout: physical keys, found by their native scan
// codes, give the Arabic (101) layout's letters in attached boxes; Alt+Shift switches
// to the desktop's layout and back; shortcuts keep working.

#include "reader/arabickeyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>
#include <memory>

using risala::ArabicKeyboard;

namespace {

// X keycodes (evdev code + 8) of the keys used below.
constexpr quint32 xkeyQ = 24, xkeyA = 38, xkeyC = 54, xkeyV = 55, xkeyB = 56, xkeyH = 43,
                  xkeyG = 42, xkeyI = 31, xkeyGrave = 49, xkeySlash = 61, xkey9 = 18,
                  xkeySpace = 65, xkeyTab = 23, xkeyAlt = 64, xkeyShift = 50;

// A key as the desktop's Latin layout reports it: Qt key, native scan code, text.
struct LatinKey {
    int key;
    quint32 scanCode;
    // What the key types without Shift; empty for keys that type nothing, such as Alt. send()
    // derives the shifted text from it.
    QString text;
};

const LatinKey keyQ{Qt::Key_Q, xkeyQ, "q"};
const LatinKey keyH{Qt::Key_H, xkeyH, "h"};

// Keys go to the window, as the window system delivers them; it hands them on to the
// focused box.
void send(QWindow *target, QEvent::Type type, const LatinKey &k, Qt::KeyboardModifiers mods = {})
{
    // Upper-casing is the only effect Shift has on the text: "q" is sent as "Q", but "9" and "/"
    // go out unchanged. A shifted digit or sign in the box can therefore only come from the scan
    // code and the modifier.
    QString text = k.text;
    if (mods & Qt::ShiftModifier)
        text = text.toUpper();
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        text.clear();
    // The two zeros are the native virtual key and native modifiers, so the scan code is the only
    // native detail the event carries. A release has no text.
    QKeyEvent event(type, k.key, mods, k.scanCode, 0, 0, type == QEvent::KeyPress ? text : QString());
    // Delivery is synchronous, so a test can compare the box's text straight after typing.
    QApplication::sendEvent(target, &event);
}

void type(QWindow *window, const LatinKey &k, Qt::KeyboardModifiers mods = {})
{
    send(window, QEvent::KeyPress, k, mods);
    send(window, QEvent::KeyRelease, k, mods);
}

// Each event carries the modifiers held before it: none, Alt, Alt+Shift, then Alt. The optional
// key is pressed and released while both are down.
void pressAltShift(QWindow *window, const LatinKey *between = nullptr)
{
    const LatinKey alt{Qt::Key_Alt, xkeyAlt, {}}, shift{Qt::Key_Shift, xkeyShift, {}};
    send(window, QEvent::KeyPress, alt);
    send(window, QEvent::KeyPress, shift, Qt::AltModifier);
    if (between)
        type(window, *between, Qt::AltModifier | Qt::ShiftModifier);
    send(window, QEvent::KeyRelease, shift, Qt::AltModifier | Qt::ShiftModifier);
    send(window, QEvent::KeyRelease, alt, Qt::AltModifier);
}

} // namespace

// Each test, and each data row, gets a new window with two boxes, of which only m_box is attached
// to the Arabic layout.
class TestArabicKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_box = new QLineEdit;
        m_plain = new QLineEdit;
        layout->addWidget(m_box);
        layout->addWidget(m_plain);
        ArabicKeyboard::attach(m_box);
        // The layout is set on the shared instance, not on the box, so a test that stopped halfway
        // through a switch would otherwise hand its layout to the next one.
        ArabicKeyboard::instance().setArabic(true);
        m_window->show();
        // Focus takes effect only in an active window, and the keys reach a box only through
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_box->setFocus();
    }
    // Deletes both boxes too, as children of the window; their pointers are stale until init()
    // sets them again.
    void cleanup() { m_window.reset(); }

    void physicalKeysGiveArabic_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<uint>("scanCode");
        QTest::addColumn<QString>("latin");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("arabic");
        // The casts are needed: QtTest checks each value's type against its column, and a Qt::Key
        // is not an int.
        QTest::newRow("q") << int(Qt::Key_Q) << uint(xkeyQ) << "q" << false << "ض";
        QTest::newRow("shift q: fatha") << int(Qt::Key_Q) << uint(xkeyQ) << "q" << true << "\u064E";
        QTest::newRow("h: alef") << int(Qt::Key_H) << uint(xkeyH) << "h" << false << "ا";
        QTest::newRow("shift h: hamza on alef") << int(Qt::Key_H) << uint(xkeyH) << "h" << true << "أ";
        QTest::newRow("b: lam alef, two letters") << int(Qt::Key_B) << uint(xkeyB) << "b" << false << "لا";
        QTest::newRow("shift b: lam alef madda") << int(Qt::Key_B) << uint(xkeyB) << "b" << true << "لآ";
        QTest::newRow("grave: thal") << int(Qt::Key_QuoteLeft) << uint(xkeyGrave) << "`" << false << "ذ";
        QTest::newRow("shift grave: shadda") << int(Qt::Key_QuoteLeft) << uint(xkeyGrave) << "`" << true
                                             << "\u0651";
        QTest::newRow("shift slash: question mark") << int(Qt::Key_Slash) << uint(xkeySlash) << "/" << true
                                                    << "؟";
        // The event says "9" with Shift, so passing its text through would give "9", not the
        // parenthesis.
        QTest::newRow("shift 9: closing parenthesis") << int(Qt::Key_9) << uint(xkey9) << "9" << true << ")";
        QTest::newRow("space stays") << int(Qt::Key_Space) << uint(xkeySpace) << " " << false << " ";
        // Whatever the desktop's layout says the key is, the physical key decides.
        QTest::newRow("a French desktop's A on the Q key") << int(Qt::Key_A) << uint(xkeyQ) << "a" << false
                                                           << "ض";
    }
    void physicalKeysGiveArabic()
    {
        QFETCH(int, key);
        QFETCH(uint, scanCode);
        QFETCH(QString, latin);
        QFETCH(bool, shift);
        QFETCH(QString, arabic);
        type(window(), LatinKey{key, scanCode, latin}, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(m_box->text(), arabic);
    }

    // Text is stored in typing order, first letter first: alef, lam, lam, heh.
    void wordInLogicalOrder()
    {
        // The keys h g g i spell Allah on the Arabic layout.
        for (const LatinKey &k : {keyH, LatinKey{Qt::Key_G, xkeyG, "g"}, LatinKey{Qt::Key_G, xkeyG, "g"},
                                  LatinKey{Qt::Key_I, xkeyI, "i"}})
            type(window(), k);
        QCOMPARE(m_box->text(), QStringLiteral("الله"));
    }

    void onlyAttachedBoxesAreMapped()
    {
        // Takes the focus init() gave m_box. The Arabic layout is still on, so attachment is the
        // only difference.
        m_plain->setFocus();
        type(window(), keyQ);
        QCOMPARE(m_plain->text(), QStringLiteral("q"));
    }

    void shortcutsKeepWorking()
    {
        type(window(), keyQ);
        type(window(), keyH);
        type(window(), LatinKey{Qt::Key_A, xkeyA, "a"}, Qt::ControlModifier);
        QCOMPARE(m_box->selectedText(), QStringLiteral("ضا"));
        type(window(), LatinKey{Qt::Key_C, xkeyC, "c"}, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ضا"));
        // Drops the selection and puts the caret at the end; otherwise the paste would replace the
        // two letters and leave the text unchanged.
        m_box->end(false);
        type(window(), LatinKey{Qt::Key_V, xkeyV, "v"}, Qt::ControlModifier);
        QCOMPARE(m_box->text(), QStringLiteral("ضاضا"));
    }

    void altShiftSwitchesLayouts()
    {
        QSignalSpy switches(&ArabicKeyboard::instance(), &ArabicKeyboard::layoutChanged);
        pressAltShift(window());
        QVERIFY(!ArabicKeyboard::instance().isArabic());
        type(window(), keyQ);
        QCOMPARE(m_box->text(), QStringLiteral("q"));
        // The desktop's layout may come through an input method; ours may not.
        QVERIFY(m_box->testAttribute(Qt::WA_InputMethodEnabled));

        pressAltShift(window());
        QVERIFY(ArabicKeyboard::instance().isArabic());
        QVERIFY(!m_box->testAttribute(Qt::WA_InputMethodEnabled));
        type(window(), keyQ);
        // The earlier "q" stays: a switch affects only keys typed after it.
        QCOMPARE(m_box->text(), QStringLiteral("qض"));
        // One signal for each Alt+Shift, not one for each modifier key.
        QCOMPARE(switches.count(), 2);
    }

    void altShiftWithAnotherKeyIsNoSwitch()
    {
        // Qt reports Tab with Shift held as Key_Backtab. Switching as soon as both modifiers were
        // down would leave the desktop's layout on here.
        const LatinKey tab{Qt::Key_Backtab, xkeyTab, {}};
        pressAltShift(window(), &tab);
        QVERIFY(ArabicKeyboard::instance().isArabic());
    }

private:
    // Null until the window has been shown, so keys can be sent only after init() has shown it.
    QWindow *window() const { return m_window->windowHandle(); }

    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_box = nullptr;
    QLineEdit *m_plain = nullptr;
};

QTEST_MAIN(TestArabicKeyboard)
#include "tst_arabic_keyboard.moc"
