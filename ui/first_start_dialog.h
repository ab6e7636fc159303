#pragma once
// The first start's questions in one window: the account's name and the funds it starts with,
// the funds offered being amounts that can open one lot of the instrument the account starts
// with, whose margin is shown beside the choice.

#include <QDialog>
#include <string>

#include "practice/first_start.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vantor {

class FirstStartDialog : public QDialog {
    Q_OBJECT
public:
    FirstStartDialog(const std::string& name, const FirstInstrument& first,
                     QWidget* parent = nullptr);

    std::string Name() const;
    std::string Funds() const; // the chosen or typed amount

    QLineEdit* name = nullptr;
    QComboBox* funds = nullptr;
    QLabel* margin = nullptr; // what one lot of the first instrument needs
};

} // namespace vantor
