#include "shell/appsetup.h"

#include "core/dbhelpers.h"
#include "core/widgets/windows.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

#include <clocale>

namespace shell {

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    if (!core::runReporting({}, [&] { handled = QApplication::notify(receiver, event); }))
        return true;
    return handled;
}

bool loadQtTranslations(QCoreApplication &app)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString &folder : folders) {
        auto *translator = new QTranslator(&app);
        if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
        delete translator;
    }
    return false;
}

QIcon programIcon()
{
    // A green plate with a white bowl: the program's own mark.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x7d, 0x32));
        p.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));
        QPainterPath bowl;
        bowl.moveTo(s * 0.22, s * 0.45);
        bowl.lineTo(s * 0.78, s * 0.45);
        bowl.cubicTo(s * 0.78, s * 0.72, s * 0.62, s * 0.78, s * 0.5, s * 0.78);
        bowl.cubicTo(s * 0.38, s * 0.78, s * 0.22, s * 0.72, s * 0.22, s * 0.45);
        p.setBrush(Qt::white);
        p.drawPath(bowl);
        p.setBrush(QColor(0xff, 0xb3, 0x00));
        p.drawEllipse(QRectF(s * 0.40, s * 0.22, s * 0.2, s * 0.2));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void setUpApplication(QCoreApplication &app)
{
    // Date boxes, their calendars and the numbers the toolkit formats speak
    // Russian whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The toolkit hands the system's locale to the C library too; under a
    // Russian one printf and strtod write and read "12,5", and the numbers
    // the workbook writer puts into a workbook's XML would read back as 0.
    // The C library keeps the C notation; the program formats its own numbers.
    std::setlocale(LC_NUMERIC, "C");
    loadQtTranslations(app);
    if (qobject_cast<QGuiApplication *>(&app))
        QGuiApplication::setWindowIcon(programIcon());
    // No window or dialog opens partly beyond the screen.
    core::keepWindowsInSight();
}

}  // namespace shell
