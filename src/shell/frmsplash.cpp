#include "shell/frmsplash.h"

#include "shell/about.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace shell {
namespace {

QPointer<FrmSplash> &shownSplash()
{
    static QPointer<FrmSplash> splash;
    return splash;
}

}  // namespace

FrmSplash::FrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setFocusPolicy(Qt::StrongFocus);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(32, 24, 32, 24);
    auto *name = new QLabel(productName(), frame);
    name->setObjectName(QStringLiteral("lblProductName"));
    QFont f = name->font();
    f.setPointSizeF(f.pointSizeF() * 2.2);
    f.setBold(true);
    name->setFont(f);
    name->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(versionText(), frame);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto *description = new QLabel(descriptionText(), frame);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(description);
    setMinimumWidth(460);
    m_timer->setSingleShot(true);
    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
}

FrmSplash *FrmSplash::showSplash()
{
    auto *splash = new FrmSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = splash->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        splash->move(frame.topLeft());
    }
    shownSplash() = splash;
    splash->show();
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return splash;
}

void FrmSplash::raiseSplash()
{
    if (FrmSplash *splash = shownSplash(); splash && splash->isVisible())
        splash->raise();
}

void FrmSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
    qApp->installEventFilter(this);
}

bool FrmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        const auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow() && (qobject_cast<const QDialog *>(w) || w->isModal())) {
            qApp->removeEventFilter(this);
            close();
        }
    }
    return false;
}

void FrmSplash::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    close();
}

}  // namespace shell
