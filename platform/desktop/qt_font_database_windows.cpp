// Qt 6.4's Windows platform plugin names the constructor of its DirectWrite font database, which
// QtGui builds only together with Direct2D; the Windows Qt here is built without Direct2D, so the
// link would fail on that one name. The plugin makes that font database only when asked for it
// (QT_QPA_PLATFORM=windows:fontengine=directwrite); by default it takes its GDI font database,
// with DirectWrite drawing the glyphs, which the show uses. The name is given here, and says so
// should it ever be asked for.
#include <QtGlobal>

class QWindowsDirectWriteFontDatabase {
  public:
    QWindowsDirectWriteFontDatabase();
};

QWindowsDirectWriteFontDatabase::QWindowsDirectWriteFontDatabase() {
    qFatal(
        "driftmere: this build has no DirectWrite font database; leave out fontengine=directwrite");
}
