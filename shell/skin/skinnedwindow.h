#pragma once
// The window convention every window of the program shares: frameless, black, one
// picture over the whole surface, buttons as hot zones over the picture, centred at
// the first showing, and closed only through one path so the close handler always runs.

#include <QDialog>
#include <QPoint>

namespace risala {

class SkinnedWindow : public QDialog {
    Q_OBJECT
public:
    explicit SkinnedWindow(bool stayOnTop, QWidget *parent = nullptr);

    // Every way of closing (a zone, close(), reject(), done(), the window manager, a
    // nested quit) ends here: the window's close step runs, then it is hidden.
    void done(int result) override;
    // Showing a hidden window runs its show step and, the first time, places it, all
    // before the window system maps it.
    void setVisible(bool visible) override;

    // Where the window goes at its first showing: centred on a screen of the given
    // size, each halved value rounded toward zero and raised to 0 if negative.
    static QPoint centredPosition(const QSize &screen, const QSize &window);

    // Iconify every window of the program together; restoring one restores them all.
    static void minimizeApplication();

    bool hasBeenPlaced() const { return m_placed; }

public slots:
    // The show step: runs each time the window goes from hidden to shown, before the
    // window is placed and mapped.
    virtual void FormShow() {}
    // The close step: runs whenever the window closes, whatever asked it to.
    virtual void FormClose() {}

protected:
    void setHandCursor();
    void setArrowCursor();

    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeAtFirstShowing();

    bool m_placed = false;
    bool m_closing = false;
};

} // namespace risala
