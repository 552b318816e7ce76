#pragma once
// The letter to technical support (also "Вложить в письмо базу данных").

#include "shell/supportletter.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace shell {

class FrmSupport : public QDialog {
    Q_OBJECT
public:
    explicit FrmSupport(bool attachDatabase, QWidget *parent = nullptr);
    SupportLetter letter() const;
    MailSettings mailSettings() const;

public slots:
    void send();

private:
    QLineEdit *m_name, *m_organisation, *m_email, *m_phone, *m_server, *m_account, *m_recipient;
    QPlainTextEdit *m_text;
    QCheckBox *m_attachDatabase;
};

}  // namespace shell
