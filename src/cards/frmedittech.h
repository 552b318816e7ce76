#pragma once
// frmEditTech: a long text of a card (the technology or the organoleptic
// assessment) in a window of its own, where Enter is a line break and
// Ctrl+Enter accepts.

#include <QtWidgets/QDialog>

#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace cards {

class FrmEditTech : public QDialog {
    Q_OBJECT
public:
    explicit FrmEditTech(const QString &text, QWidget *parent = nullptr);

    // The edited text (trimmed at both ends) when the user accepted it,
    // nothing when the edit was discarded.
    std::optional<QString> result() const { return m_result; }
    QPlainTextEdit *editor() const { return m_text; }
    bool changed() const { return m_changed; }

    // Opens the editor modally on a text; the text to put back, if any.
    static std::optional<QString> edit(const QString &text, QWidget *parent = nullptr);

public slots:
    void accept() override;
    void reject() override;  // Esc: asks first when the text was changed
    void cancel();           // "Отмена": the edit is discarded

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPlainTextEdit *m_text = nullptr;
    std::optional<QString> m_result;
    QString m_original;
    bool m_changed = false;
    bool m_done = false;
};

}  // namespace cards
