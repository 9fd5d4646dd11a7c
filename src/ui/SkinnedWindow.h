// A borderless window dressed by the skin: title bar pictures (active and inactive), borders,
// background colour, a rounded outline, dragging by the title, and the title buttons.
//
// Every window of the program derives from it. Content goes into body(); ApplySkin() takes
// the program-wide skin, sets the caption, and centres the window.
#pragma once

#include "Skin.h"

#include <QDialog>

class QVBoxLayout;

namespace ance {

class SkinnedWindow : public QDialog {
    Q_OBJECT
public:
    explicit SkinnedWindow(QWidget* parent = nullptr);

    // The area inside the frame that holds the window's controls.
    QWidget* body() const { return m_body; }
    const Skin& skin() const { return *m_skin; }

    // Dresses the window: skin pictures and colour, caption, centred on the screen.
    void applySkin();
    // The caption shown in the title bar (the window title when empty).
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }

    void setMinimizeVisible(bool visible) { m_showMinimize = visible; update(); }
    // A maximise/restore button (and a double click on the title) for a window that may fill
    // the screen.
    void setMaximizeVisible(bool visible) { m_showMaximize = visible; update(); }
    // Maximises the window, or restores it when maximised (a window with a layout of its own
    // for the large size changes that instead).
    virtual void toggleMaximized();
    virtual bool shownMaximized() const { return isMaximized(); }
    // A window without the close image (closed only by its own buttons).
    void setCloseVisible(bool visible) { m_showClose = visible; update(); }
    // Double-clicking the window icon closes the window (not in the message box).
    void setIconClosesWindow(bool closes) { m_iconCloses = closes; }

    // Frame geometry in pixels.
    static constexpr int kTitleHeight = 30;
    static constexpr int kBorder = 5;

signals:
    void helpRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class TitleButton { None, Minimize, Maximize, Help, Close };
    TitleButton titleButtonAt(const QPoint& pos) const;
    QRect titleButtonRect(TitleButton button) const;
    void updateOutline();

    QWidget* m_body;
    SkinPtr m_skin;
    QString m_caption;
    bool m_showMinimize = false;
    bool m_showMaximize = false;
    bool m_showClose = true;
    bool m_iconCloses = true;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

// Dresses any skinned window (see SkinnedWindow::applySkin).
void ApplySkin(SkinnedWindow* window);

} // namespace ance
