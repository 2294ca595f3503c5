#pragma once

// A desktop for tests of windows over it, on the X server Qt is connected to: a wallpaper as
// desktop setters leave it, and whether a compositing manager owns the screen.
#include <xcb/xcb.h>

#include <QMouseEvent>
#include <QPalette>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <cstdint>

#include "platform/overlay/x11/xcb_link.h"

namespace x11_desktop {
inline xcb_atom_t Atom(const char* name) {
    return InternAtoms(QtXcbConnection(), {name})[0];
}

// A wallpaper of one colour as a root pixmap named in _XROOTPMAP_ID: a compositing manager paints
// it beneath the windows (else it paints grey), and without one the root shows it.
inline void SetWallpaper(uint32_t rgb) {
    xcb_connection_t* xcb = QtXcbConnection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
    const xcb_pixmap_t pixmap = xcb_generate_id(xcb);
    xcb_create_pixmap(xcb, screen->root_depth, pixmap, screen->root, screen->width_in_pixels,
                      screen->height_in_pixels);
    const xcb_gcontext_t gc = xcb_generate_id(xcb);
    xcb_create_gc(xcb, gc, pixmap, XCB_GC_FOREGROUND, &rgb);
    const xcb_rectangle_t all{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    xcb_poly_fill_rectangle(xcb, pixmap, gc, 1, &all);
    xcb_free_gc(xcb, gc);
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, screen->root, Atom("_XROOTPMAP_ID"),
                        XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_window_attributes(xcb, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(xcb, 0, screen->root, 0, 0, 0, 0);
    xcb_flush(xcb);
}

// Whether a compositing manager owns the first screen (_NET_WM_CM_S0).
inline bool CompositorOwnsScreen() {
    xcb_connection_t* xcb = QtXcbConnection();
    const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        xcb, xcb_get_selection_owner(xcb, Atom("_NET_WM_CM_S0")), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}
// Starts picom on the xrender backend and waits until it owns the screen.
inline bool StartPicom(QProcess& picom) {
    picom.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    picom.start("picom", {"--backend", "xrender", "--config", "/dev/null"});
    return picom.waitForStarted() && QTest::qWaitFor([] { return CompositorOwnsScreen(); }, 10000);
}

inline void StopPicom(QProcess& picom) {
    picom.terminate();
    picom.waitForFinished(5000);
}

// A plain window of one colour that counts the presses of the pointer's button on it.
class PlainWindow : public QWidget {
  public:
    PlainWindow(const QRect& geometry, uint32_t rgb) {
        setWindowTitle(QStringLiteral("beneath"));
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor::fromRgb(rgb));
        setPalette(p);
        setAutoFillBackground(true);
        setGeometry(geometry);
    }
    int presses = 0;

  protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};
}  // namespace x11_desktop
