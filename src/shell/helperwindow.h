#pragma once
// The helper window: the local help pages "Помощник\index.htm" of the
// program folder in a QTextBrowser. A link "cmd:<name>" runs the main
// window's command of that name; other links open the page they name.
// The program's own pages are written out when the folder lacks them.

#include <QtWidgets/QWidget>

#include <functional>

class QTextBrowser;
class QUrl;

namespace shell {

// Writes the default help pages into "Помощник" when index.htm is missing;
// answers the path of index.htm.
QString ensureHelperPages();

// The command name a helper link asks for, or empty when it is a page link.
QString helperCommandOf(const QUrl &url);

class HelperWindow : public QWidget {
    Q_OBJECT
public:
    using CommandRunner = std::function<bool(const QString &name)>;
    explicit HelperWindow(CommandRunner runner, QWidget *parent = nullptr);
    QTextBrowser *browser() const { return m_browser; }

public slots:
    void followLink(const QUrl &url);

private:
    CommandRunner m_runner;
    QTextBrowser *m_browser;
};

}  // namespace shell
