#include "shell/helperwindow.h"

#include "platform/programfolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

namespace shell {
namespace {

const char *DefaultIndex = R"(<html><head><meta charset="utf-8"><title>Помощник</title></head>
<body>
<h2>Помощник</h2>
<p>С чего начать работу в программе:</p>
<ol>
<li><a href="cmd:mnuUchr">Заполните данные организации</a>.</li>
<li><a href="cmd:mnuToolsOptions">Настройте параметры программы</a>.</li>
<li>Проверьте справочники: <a href="cmd:mnuProducts">Продукты</a>, <a href="cmd:mnuCardRecipes">Блюда</a>,
<a href="cmd:mnuTypeEating">Типы довольствующихся</a>, <a href="cmd:mnuEating">Приемы пищи</a>,
<a href="cmd:mnuNorms">Нормы питания</a>.</li>
<li>Составьте <a href="cmd:mnuPlanMenu">план-меню</a>.</li>
<li>Ведите <a href="cmd:mnuDayMenu">журнал меню на день</a> и <a href="cmd:mnuMenuTr">журнал меню-требований</a>.</li>
<li>Учитывайте продукты на складе: <a href="cmd:mnuPrihod">приход</a>, <a href="cmd:mnuOstatki">остатки</a>.</li>
</ol>
<p>Подробное описание работы - в <a href="cmd:mnuHelpManual">руководстве пользователя</a>.</p>
</body></html>
)";

}  // namespace

QString ensureHelperPages()
{
    const QString index = QDir(programfolder::subfolder(QStringLiteral("Помощник"))).filePath(QStringLiteral("index.htm"));
    if (!QFileInfo::exists(index)) {
        QFile f(index);
        if (f.open(QIODevice::WriteOnly))
            f.write(DefaultIndex);
    }
    return index;
}

QString helperCommandOf(const QUrl &url)
{
    if (url.scheme().compare(QStringLiteral("cmd"), Qt::CaseInsensitive) != 0)
        return {};
    return url.path().trimmed();
}

HelperWindow::HelperWindow(CommandRunner runner, QWidget *parent)
    : QWidget(parent), m_runner(std::move(runner)), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("frmHelper"));
    setWindowTitle(QStringLiteral("Помощник"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelperWindow::followLink);
    QString page = QDir(programfolder::path()).filePath(QStringLiteral("Помощник/index.htm"));
    if (page.isEmpty() || !QFileInfo::exists(page))
        page = ensureHelperPages();
    m_browser->setSource(QUrl::fromLocalFile(page));
}

void HelperWindow::followLink(const QUrl &url)
{
    const QString command = helperCommandOf(url);
    if (!command.isEmpty()) {
        if (m_runner)
            m_runner(command);
        return;
    }
    const QUrl target = m_browser->source().resolved(url);
    if (target.isLocalFile())
        m_browser->setSource(target);
}

}  // namespace shell
