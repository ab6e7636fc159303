/*
 * Builds the first-start form: the account name in a line edit, and the starting funds in an
 * editable list of suggested amounts with the first instrument's one-lot margin beside it. Name
 * and Funds return the trimmed texts and leave checking them to the caller.
 */
#include "ui/first_start_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vantor {

FirstStartDialog::FirstStartDialog(const std::string& account, const FirstInstrument& first,
                                   QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Vantor操盘训练系统"));
    name = new QLineEdit(QString::fromStdString(account));
    funds = new QComboBox;
    // Editable, so a typed amount counts as well as a listed one.
    funds->setEditable(true);
    for (const std::string& f : FundsChoices(first.margin))
        funds->addItem(QString::fromStdString(f));
    // Preselects the first suggestion; with an empty list the current text stays empty.
    funds->setCurrentIndex(0);
    margin = new QLabel(QString::fromStdString(OneLotMarginText(first.code, first.margin)));
    auto* fundsRow = new QHBoxLayout;
    fundsRow->addWidget(funds, 1);
    fundsRow->addWidget(margin);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("账户名称："), name);
    form->addRow(QStringLiteral("初始资金："), fundsRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The dialog comes before the main window, and in Chinese even where Qt's own
    // translations are not installed.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

std::string FirstStartDialog::Name() const {
    // Surrounding spaces are dropped; an empty result is possible.
    return name->text().trimmed().toStdString();
}

std::string FirstStartDialog::Funds() const {
    // Returns whatever text is chosen or typed, unparsed.
    return funds->currentText().trimmed().toStdString();
}

} // namespace vantor
