#include "core/widgets/windows.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/catalogue.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "platform/prompts.h"

#include <QtCore/QEventLoop>
#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>
#include <QtGui/QScreen>
#include <QtGui/QWindow>

namespace core {

namespace {

struct Registry {
    QHash<int, WindowFactory> factories;
    DocumentWindowOpener documentWindow;
    QPointer<QMdiArea> area;
};

Registry &registry()
{
    static Registry r;
    return r;
}

int kindOf(const QWidget *w)
{
    const QVariant v = w->property(KindProperty);
    return v.isValid() ? v.toInt() : -1000;
}

int cardOf(const QWidget *w)
{
    const QVariant v = w->property(CardIdProperty);
    return v.isValid() ? v.toInt() : -1;
}

QString captionFor(int kind)
{
    QString caption = WindowCaptions(kind);
    if (caption.isEmpty())
        caption = SingularTitles(kind);
    if (caption.isEmpty())
        caption = QStringLiteral("Окно %1").arg(kind);
    return caption;
}

// The stand-in for a kind whose window is not built yet: a plain child
// window with the kind's caption.
QWidget *makePlaceholder(int kind, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setWindowTitle(captionFor(kind));
    auto *layout = new QVBoxLayout(w);
    auto *label = new QLabel(captionFor(kind), w);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    w->resize(480, 320);
    return w;
}

void markWindow(QWidget *w, int kind, int cardId)
{
    w->setProperty(KindProperty, kind);
    if (kind == kind::CardEditor)
        w->setProperty(CardIdProperty, cardId);
}

// A list window takes its position through its slot positionAt(row, group).
void positionWindow(QWidget *w, const ListPosition &at)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
        w = sub->widget();
    if (w && w->metaObject()->indexOfMethod("positionAt(int,int)") >= 0)
        QMetaObject::invokeMethod(w, "positionAt", Qt::DirectConnection, Q_ARG(int, at.rowId), Q_ARG(int, at.groupId));
}

void bringForward(QWidget *w, const WindowRequest &request)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(w);
    if (sub) {
        if (sub->widget() && sub->widget()->isHidden())
            sub->widget()->show();
        sub->show();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        if (sub->widget())
            sub->widget()->setFocus();
    } else {
        w->show();
        w->raise();
        w->activateWindow();
        w->setFocus();
    }
    if (request.positionAt) {
        // Activated now (the list read again), then positioned: the
        // activation its turn in the area queues does not run after this.
        w->update();
        invokeChildCommand(w, QStringLiteral("Form_Activate"));
        positionWindow(w, *request.positionAt);
    }
}

void runModal(QWidget *w)
{
    if (auto *dialog = qobject_cast<QDialog *>(w)) {
        QPointer<QDialog> guard(dialog);
        dialog->exec();
        if (guard && !guard->testAttribute(Qt::WA_DeleteOnClose))
            delete guard.data();
        return;
    }
    QPointer<QWidget> guard(w);
    // A plain widget made over the main window would otherwise be drawn
    // inside it, small and not modal, while this loop waits for it.
    if (!w->isWindow())
        w->setWindowFlag(Qt::Dialog);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    if (guard)
        loop.exec();
}

// A question asked while a window was being made (a modal prompt) would hand
// the focus back, once the main window is active again, to the window that
// had it before, which would then come to the front over the new one. The
// new window takes the focus instead.
void keepFocusIn(QMdiSubWindow *sub)
{
    QWidget *content = sub->widget();
    const QWidget *focus = sub->window()->focusWidget();
    if (!content || (focus && sub->isAncestorOf(focus)))
        return;
    QWidget *target = content->focusWidget();
    if (!target) {
        const QList<QWidget *> children = content->findChildren<QWidget *>();
        for (QWidget *child : children)
            if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
                target = child;
                break;
            }
    }
    (target ? target : content)->setFocus(Qt::ActiveWindowFocusReason);
}

// A window opened from another one gives the turn back to it when it closes
// in front: the area by itself would activate the next window in the order
// of opening (the first list opened), not the journal the user came from.
// Nothing when the opener has closed in the meantime.
class ReturnToOpener : public QObject {
public:
    ReturnToOpener(QMdiSubWindow *sub, QMdiSubWindow *opener) : QObject(sub), m_opener(opener)
    {
        sub->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *sub = static_cast<QMdiSubWindow *>(watched);
        QMdiArea *area = sub->mdiArea();
        if (event->type() == QEvent::Close) {
            m_inFront = area && area->currentSubWindow() == sub;
        } else if (event->type() == QEvent::Hide && sub->isHidden() && m_inFront) {
            // Closed: the area has already handed the turn on.
            m_inFront = false;
            if (area && m_opener && m_opener != sub && m_opener->mdiArea() == area && !m_opener->isHidden())
                area->setActiveSubWindow(m_opener);
        }
        return false;
    }

private:
    QPointer<QMdiSubWindow> m_opener;
    bool m_inFront = false;
};

void placeModeless(QWidget *w, int kind, int cardId, bool show)
{
    QMdiArea *area = registry().area;
    if (area && !qobject_cast<QDialog *>(w)) {
        // A new window joins a maximized active one maximized, instead of
        // covering part of the area.
        const QMdiSubWindow *active = area->activeSubWindow();
        const bool maximized = active && active != w && active->isMaximized();
        QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(w);
        if (!sub) {
            // The area sizes a new child window by its layout's wish; a
            // window that set its own first size keeps it (then fitted into
            // the area below). The size is set before the window joins the
            // area: the area activates a window whose control is already
            // chosen for the focus as it joins, and beside a maximized one
            // maximizes it then; a later resize would shrink it again.
            const bool sized = w->testAttribute(Qt::WA_Resized);
            const QSize own = w->size();
            QMdiSubWindow *opener = area->currentSubWindow();
            sub = new QMdiSubWindow(area->viewport());
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setWidget(w);
            if (sized)
                sub->resize(own.expandedTo(w->minimumSizeHint()).grownBy(sub->contentsMargins()));
            area->addSubWindow(sub);
            if (opener)
                new ReturnToOpener(sub, opener);
        } else if (sub->mdiArea() != area) {
            area->addSubWindow(sub);
        }
        markWindow(sub, kind, cardId);
        keepInSightWhenRestored(sub);
        if (show) {
            if (maximized) {
                // The size it is restored to lies within the area too.
                keepInSight(sub);
                sub->showMaximized();
            } else {
                sub->show();
                keepInSight(sub);
            }
            area->setActiveSubWindow(sub);
            keepFocusIn(sub);
        } else {
            sub->hide();  // stays hidden when the area is shown later
        }
        return;
    }
    if (area && !w->parentWidget())
        w->setParent(area->window(), w->windowFlags() | Qt::Dialog);
    if (show)
        w->show();
}

}  // namespace

void registerWindowFactory(int kind, WindowFactory factory)
{
    if (factory)
        registry().factories.insert(kind, std::move(factory));
    else
        registry().factories.remove(kind);
}

void unregisterWindowFactories()
{
    registry().factories.clear();
    registry().documentWindow = {};
}

void registerDocumentWindow(DocumentWindowOpener opener)
{
    registry().documentWindow = std::move(opener);
}

bool hasDocumentWindow()
{
    return bool(registry().documentWindow);
}

DocumentResult OpenDocumentWindow(const DocumentRequest &document, QWidget *parent)
{
    if (!registry().documentWindow)
        return {};
    WindowRequest request;
    request.kind = document.kind;
    request.mode = ShowMode::Modal;
    request.parent = parent;
    request.details = document;
    return registry().documentWindow(request);
}

void setMdiArea(QMdiArea *area)
{
    registry().area = area;
}

QMdiArea *mdiArea()
{
    return registry().area;
}

ShowMode showModeFor(int kind, bool keepHidden, bool asPicker)
{
    switch (kind) {
    case kind::ProductCalculation:
    case kind::CardEditor:
    case kind::ProductEditor:
        return ShowMode::Modal;
    case kind::StockLots:
    case kind::Receipts:
        return asPicker ? ShowMode::Modal : ShowMode::Modeless;
    case kind::RequirementWindow:
        return keepHidden ? ShowMode::Hidden : ShowMode::Modeless;
    default:
        return ShowMode::Modeless;
    }
}

bool alwaysNewWindow(int kind)
{
    return kind == kind::OutputsByCategory || kind == kind::Analysis60 || kind == kind::Analysis61
        || kind == kind::Analysis70 || kind == kind::RequirementWindow;
}

bool isListWindowKind(int kind)
{
    switch (kind) {
    case kind::PlanMenu:
    case kind::ProductCalculation:
    case kind::RequirementWindow:
    case kind::OutputsByCategory:
    case kind::CardEditor:
    case kind::ProductEditor:
    case kind::Analysis60:
    case kind::Analysis61:
    case kind::Analysis70:
        return false;
    default:
        return true;
    }
}

QList<QWidget *> openWindowsOfKind(int kind, int cardId)
{
    QList<QWidget *> found;
    auto accept = [&](QWidget *w) {
        if (kindOf(w) != kind)
            return false;
        if (kind == kind::CardEditor && cardId >= 0 && cardOf(w) != cardId)
            return false;
        return true;
    };
    if (QMdiArea *area = registry().area) {
        for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
            if (accept(sub) || (sub->widget() && accept(sub->widget())))
                found << sub;
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!qobject_cast<QMdiSubWindow *>(w) && accept(w) && !found.contains(w))
            found << w;
    return found;
}

namespace {

// The slot name of a program operation: moc cannot read Cyrillic names.
QByteArray slotName(const QString &command)
{
    if (command == QStringLiteral("поиск"))
        return QByteArrayLiteral("poisk");
    return command.toLatin1();
}

}  // namespace

void showMainWindow()
{
    if (QWidget *w = mainWindow()) {
        if (w->isMinimized())
            w->showNormal();
        else
            w->show();
        w->raise();
        w->activateWindow();
    }
}

bool invokeChildCommand(QWidget *window, const QString &command, const QString &argument)
{
    if (!window)
        return false;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window))
        window = sub->widget();
    if (!window)
        return false;
    const QByteArray name = slotName(command);
    const QMetaObject *meta = window->metaObject();
    if (command == QStringLiteral("Toolbar1_ButtonClick")) {
        if (meta->indexOfMethod(QMetaObject::normalizedSignature(name + "(QString)")) < 0)
            return false;
        return QMetaObject::invokeMethod(window, name.constData(), Qt::DirectConnection, Q_ARG(QString, argument));
    }
    if (meta->indexOfMethod(QMetaObject::normalizedSignature(name + "()")) < 0)
        return false;
    return QMetaObject::invokeMethod(window, name.constData(), Qt::DirectConnection);
}

void OpenWindow(WindowRequest request, bool keepHidden)
{
    const int k = request.kind;
    LogAction(QStringLiteral("Открытие окна ") + WindowCaptions(k) + QStringLiteral(" (") + QString::number(k)
              + QLatin1Char(')'));

    bool brought = false;
    const int cardId = request.context.cardId;
    // A new card (key 0) always gets an editor of its own.
    const bool newCard = k == kind::CardEditor && cardId == 0;
    const bool picker = request.asPicker && (k == kind::StockLots || k == kind::Receipts);
    if (picker) {
        // A list of the kind already open among the other windows cannot
        // become modal where it stands: it closes, and the picker opens
        // in its place.
        for (QWidget *w : openWindowsOfKind(k))
            w->close();
    } else if (!alwaysNewWindow(k) && !newCard) {
        const QList<QWidget *> open = openWindowsOfKind(k, k == kind::CardEditor ? cardId : -1);
        for (QWidget *w : open) {
            bringForward(w, request);
            brought = true;
        }
    }

    if (!brought) {
        const ShowMode mode = showModeFor(k, keepHidden, picker);
        WindowFactory factory = registry().factories.value(k);
        const bool listWindow = isListWindowKind(k);
        if (!factory && listWindow)
            factory = registry().factories.value(DefaultWindowKind);
        QMdiArea *area = registry().area;
        request.mode = mode;
        if (!request.parent)
            request.parent = area ? area->window() : nullptr;
        QWidget *w = nullptr;
        bool placeholder = false;
        if (factory) {
            w = factory(request);
        } else {
            w = makePlaceholder(k, nullptr);
            placeholder = true;
        }
        if (w) {
            markWindow(w, k, cardId);
            if (mode == ShowMode::Modal && !placeholder) {
                runModal(w);
            } else {
                placeModeless(w, k, cardId, mode != ShowMode::Hidden);
            }
            if (listWindow) {
                setCommandEnabled(QStringLiteral("mnuPoisk"), true);
                setCommandEnabled(QStringLiteral("mnuPoiskd"), true);
            }
        }
    }

}

void OpenTableWindow(int kind, bool keepHidden)
{
    WindowRequest request;
    request.kind = kind;
    OpenWindow(std::move(request), keepHidden);
}

void OpenPickerWindow(int kind)
{
    WindowRequest request;
    request.kind = kind;
    request.asPicker = true;
    OpenWindow(std::move(request));
}

void RefreshDishesWindow()
{
    const QList<QWidget *> open = openWindowsOfKind(kind::Dishes);
    if (open.isEmpty())
        return;
    // The dish list reloads where it is the active window; behind another
    // one it reads its rows again when it is next activated, and the window
    // the user was in stays in front.
    QWidget *w = open.first();
    auto *sub = qobject_cast<QMdiSubWindow *>(w);
    if (sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() != sub)
        return;
    if (!sub && !w->isActiveWindow())
        return;
    invokeChildCommand(w, QStringLiteral("Form_Activate"));
}

void refreshOpenWindows()
{
    QMdiArea *area = registry().area;
    if (!area)
        return;
    QMdiSubWindow *current = area->currentSubWindow();
    // Each window shown takes its turn as the active window and runs its
    // activation, as after a click on it, from the bottom of the stack up so
    // the windows keep their order; the one the user was in comes last and
    // stays in front. The activation runs at once: the one a turn queues
    // finds another window in front by then and stays away.
    const auto takeTurn = [area](QMdiSubWindow *sub) {
        area->setActiveSubWindow(sub);
        invokeChildCommand(sub, QStringLiteral("Form_Activate"));
    };
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::StackingOrder)) {
        if (sub != current && sub->isVisible() && !sub->isMinimized())
            takeTurn(sub);
    }
    if (current)
        takeTurn(current);
}

bool RequireReferences(int kind)
{
    static const QHash<int, QList<int>> prerequisites = {
        {kind::Dishes, {kind::DishCategories, kind::CulinaryTypes, kind::RecipeCollections}},
        {kind::TechCards, {kind::DishCategories, kind::CulinaryTypes, kind::RecipeCollections}},
        {kind::Recipes, {kind::Products}},
        {kind::Products, {kind::Units, kind::ProductGroups}},
        {kind::Outputs, {kind::ConsumerTypes}},
        {kind::ConsumerTypes, {kind::MenuTypes}},
        {kind::VitaminContents, {kind::Products, kind::Vitamins}},
        {kind::Substitutes, {kind::Products}},
        {kind::FixedPlanCosts, {kind::ConsumerTypes}},
        {kind::Norms, {kind::ConsumerTypes, kind::Products}},
        {kind::PhysiologicalNorms, {kind::ConsumerTypes}},
        {kind::DishVolume, {kind::ConsumerTypes, kind::Meals}},
        {kind::PlanMenu, {kind::MenuTypes, kind::PlannedDays, kind::Meals, kind::TechCards}},
        {kind::PlannedDays, {kind::Meals}},
        {kind::StockLots, {kind::Storages, kind::Products}},
    };
    const auto it = prerequisites.constFind(kind);
    if (it == prerequisites.constEnd())
        return true;
    dao::Database *db = state().db();
    if (!db)
        return false;
    for (int p : *it) {
        // Table names come from the catalogue, never from outside.
        const std::optional<int> rows = countOrReport(*db, QStringLiteral("select * from \"%1\"").arg(TableNames(p)));
        if (!rows)
            return false;
        if (*rows > 0)
            continue;
        const QString question = QStringLiteral("Сначала необходимо заполнить данные в справочнике \"")
                                 + WindowCaptions(p) + QStringLiteral("\". Открыть справочник?");
        if (prompts::yesNo(question, prompts::Icon::Question)) {
            OpenTableWindow(p);
        }
        return false;
    }
    return true;
}

namespace {

// The rectangle `r` moved and, where larger, cut to lie within `room`.
QRect fittedInto(QRect r, const QRect &room)
{
    r.setWidth(std::min(r.width(), room.width()));
    r.setHeight(std::min(r.height(), room.height()));
    if (r.right() > room.right())
        r.moveRight(room.right());
    if (r.bottom() > room.bottom())
        r.moveBottom(room.bottom());
    if (r.left() < room.left())
        r.moveLeft(room.left());
    if (r.top() < room.top())
        r.moveTop(room.top());
    return r;
}

// The frame the window system puts around a top-level window. Most window
// systems tell it only once the window is shown (an X11 window manager adds
// it after the window is mapped); until then: the frame of another shown
// window of the program, or room for a title bar and borders.
QMargins expectedFrame(const QWidget *window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && w->windowHandle() && !(w->windowFlags() & Qt::FramelessWindowHint))
            if (const QMargins m = w->windowHandle()->frameMargins(); !m.isNull())
                return m;
    const int border = 4;
    const int title = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 24);
    return QMargins(border, title + border, border, border);
}

// Fits a window into sight once more when it is first drawn after showing,
// by then with the frame the window system gave it.
class RefitWhenFramed final : public QObject {
public:
    RefitWhenFramed(QWidget *window, QWindow *handle) : QObject(window), m_window(window)
    {
        handle->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            if (m_window)
                keepInSight(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

// Shows each top-level window and dialog in sight.
class InSightFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip
                                   || w->windowType() == Qt::SplashScreen)) {
                keepInSight(w);
                if (QWindow *handle = w->windowHandle(); handle && handle->frameMargins().isNull())
                    new RefitWhenFramed(w, handle);
            }
        }
        return false;
    }
};

}  // namespace

void keepInSight(QWidget *window)
{
    if (!window || window->isMaximized() || window->isFullScreen() || window->isMinimized())
        return;
    // The room, and the frame around the window's own rectangle: a child
    // window's frame is its own, a top-level window's is the window system's.
    QRect room;
    QMargins frame;
    bool placeable = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window)) {
        if (!sub->mdiArea())
            return;
        room = sub->mdiArea()->viewport()->rect();
    } else if (window->isWindow()) {
        const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        room = screen->availableGeometry();
        if (const QWindow *handle = window->windowHandle())
            frame = handle->frameMargins();
        // Not told yet: sized with room for a frame, and left where the
        // window system will put it (a window not placed by the program
        // reads as at 0,0 until then).
        placeable = !frame.isNull();
        if (!placeable)
            frame = expectedFrame(window);
    } else {
        return;
    }
    if (room.isEmpty())
        return;
    // move() places the frame; resize() sizes what is inside it.
    const QRect now = window->geometry().marginsAdded(frame);
    const QRect fitted = fittedInto(now, room);
    const QSize inner = (fitted.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()))
                            .expandedTo(window->minimumSize());
    if (inner != window->size())
        window->resize(inner);
    if (placeable && fitted.topLeft() != now.topLeft())
        window->move(fitted.topLeft());
}

void keepInSightWhenRestored(QMdiSubWindow *sub)
{
    if (!sub || sub->property("velmoraKeptInSight").toBool())
        return;
    sub->setProperty("velmoraKeptInSight", true);
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub,
                     [sub](Qt::WindowStates before, Qt::WindowStates now) {
                         // Restored from maximized or minimized: the size and
                         // place it comes back to may no longer fit the area
                         // (it grew, or the area shrank, while maximized).
                         if ((before & (Qt::WindowMaximized | Qt::WindowMinimized))
                             && !(now & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
                             keepInSight(sub);
                     });
}

void keepWindowsInSight()
{
    static QPointer<InSightFilter> installed;
    if (installed || !qApp)
        return;
    installed = new InSightFilter(qApp);
    qApp->installEventFilter(installed);
}

}  // namespace core
