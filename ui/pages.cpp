/*
 * Builds the 进度选择 and 系统设置 pages and the code reference text, and keeps both pages in step with a
 * TForm1 controller in both directions. User edits go straight to the controller's setters as they
 * happen, through textEdited and clicked. The controller's PracticeSignals drive Sync, ShowDates
 * and ShowLotMargin, which copy its FormControls, store and account back into the widgets. Sync
 * compares before it writes, and blocks signals where a write would otherwise call the controller
 * again, so the two directions do not feed each other. Both pages hold a reference to the form,
 * which must outlive them.
 */
#include "ui/pages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "practice/first_start.h"
#include "practice/practice.h"
#include "ui/qt_text.h"

namespace vantor {

namespace {
// Writes only when the text differs, because setText on an equal value would still move the cursor
// to the end while the user is typing. setText does not emit textEdited, so the write is not sent
// back to the controller.
void SetText(QLineEdit* e, const std::string& s) {
    if (e->text().toStdString() != s) e->setText(Q(s));
}
} // namespace

ProgressPage::ProgressPage(TForm1& form, QWidget* parent) : QWidget(parent), form_(form) {
    auto* layout = new QVBoxLayout(this);
    auto* rowBox = new QGroupBox(QStringLiteral("开始行"));
    auto* rowLayout = new QFormLayout(rowBox);
    startRow = new QLineEdit;
    startRow->setObjectName("startRow");
    startRow->setToolTip(QStringLiteral("双击此处可以回到第一行"));
    rowLayout->addRow(QStringLiteral("当前行"), startRow);
    rowLayout->addRow(new QLabel(QStringLiteral("输入行号后回车")));
    layout->addWidget(rowBox);

    auto* dateBox = new QGroupBox(QStringLiteral("开始日期"));
    auto* dateLayout = new QFormLayout(dateBox);
    dateFormat = new QLineEdit;
    date = new QDateEdit(QDate::currentDate());
    date->setCalendarPopup(true);
    date->setDisplayFormat("yyyy-MM-dd");
    choose = new QPushButton(QStringLiteral("确定"));
    dateLayout->addRow(QStringLiteral("日期格式"), dateFormat);
    dateLayout->addRow(QStringLiteral("日期"), date);
    dateLayout->addRow(QString(), choose);
    layout->addWidget(dateBox);
    layout->addStretch(1);

    // Every keystroke goes to the controller as the whole box text; Enter then asks the controller
    // to act on that text.
    connect(startRow, &QLineEdit::textEdited, this,
            [this](const QString& t) { form_.SetStartRowText(t.toStdString()); });
    connect(startRow, &QLineEdit::returnPressed, this, [this] { form_.StartRowEnter(); });
    connect(dateFormat, &QLineEdit::textEdited, this,
            [this](const QString& t) { form_.SetDateFormatText(t.toStdString()); });
    // The picker's date is read only when 确定 is clicked, not on every change, and is passed as
    // plain year, month and day numbers.
    connect(choose, &QPushButton::clicked, this, [this] {
        const QDate d = date->date();
        form_.ChooseStartDate(d.year(), d.month(), d.day());
    });
    // The filter below sees double clicks and typed characters in the start-row box before the box
    // handles them.
    startRow->installEventFilter(this);
    // Changed refreshes the two text boxes; BarRevealed resets the picker's date range.
    connect(&form_.Signals(), &PracticeSignals::Changed, this, &ProgressPage::Sync);
    connect(&form_.Signals(), &PracticeSignals::BarRevealed, this, &ProgressPage::ShowDates);
}

bool ProgressPage::eventFilter(QObject* watched, QEvent* event) {
    // The double click is consumed here, so the box does not also select a word.
    if (watched == startRow && event->type() == QEvent::MouseButtonDblClick) {
        form_.StartRowDoubleClick();
        return true;
    }
    if (watched == startRow && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QString t = k->text();
        // Only printable characters typed without Ctrl are looked at, so editing keys, arrows and
        // shortcuts such as Ctrl+V reach the box untouched.
        if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
            const char32_t typed = t.at(0).unicode();
            const char32_t entered = TForm1::StartRowCharacter(typed);
            // When StartRowCharacter maps the key to another character, that character is inserted
            // in its place, the key itself is swallowed, and the controller is given the whole box
            // text. A key that maps to itself falls through to normal handling and reaches the
            // controller through textEdited.
            if (entered != typed) {
                startRow->insert(QString::fromUcs4(&entered, 1));
                form_.SetStartRowText(startRow->text().toStdString());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProgressPage::Sync() {
    SetText(startRow, form_.Controls().startRowBox);
    SetText(dateFormat, form_.Controls().dateFormatBox);
}

void ProgressPage::ShowDates() {
    // The picker offers the loaded data's dates and opens on its last day.
    const Tstock& s = form_.Store();
    // Nothing is shown without loaded bars, or when fcount reaches past the bars in Fp, since
    // Fp[fcount - 1] is read below.
    if (s.fcount <= 0 || s.Fp.size() < static_cast<std::size_t>(s.fcount)) return;
    auto dateOf = [](const Price& bar) {
        // Srq is read as eight digits, year then month then day. Any other text gives an invalid
        // QDate, and the check below then leaves the picker as it was.
        return QDate::fromString(
            QString::fromLatin1(bar.Srq.view().data(), static_cast<int>(bar.Srq.view().size())),
            QStringLiteral("yyyyMMdd"));
    };
    const QDate first = dateOf(s.Fp.front()), last = dateOf(s.Fp[s.fcount - 1]);
    if (!first.isValid() || !last.isValid() || first > last) return;
    // An unchanged range returns early, so a date the user picked is not thrown back to the last
    // day each time a bar is revealed.
    if (date->minimumDate() == first && date->maximumDate() == last) return;
    // The picker's signals are held back while its range and date are replaced.
    const QSignalBlocker block(date);
    date->setDateRange(first, last);
    date->setDate(last);
}

QString CodeReferenceText() {
    // Each entry is a code and its name. The text is one header line, then one comma-separated
    // line per entry in table order.
    static const char* const kCodes[][2] = {
        {"ICL9", "中证加权"}, {"IFL9", "沪深加权"}, {"IHL9", "上证加权"}, {"TFL9", "国债加权"},
        {"TL9", "长债加权"},  {"CFL9", "郑棉指数"}, {"FGL9", "玻璃指数"}, {"JRL9", "粳稻指数"},
        {"LRL9", "晚籼指数"}, {"MAL9", "甲醇指数"}, {"MEL9", "甲醇指数"}, {"OIL9", "菜油指数"},
        {"PML9", "普麦指数"}, {"RIL9", "籼稻指数"}, {"RML9", "菜粕指数"}, {"RSL9", "菜籽指数"},
        {"SFL9", "硅铁指数"}, {"SML9", "锰硅指数"}, {"SRL9", "白糖指数"}, {"TAL9", "PTA指数"},
        {"TCL9", "动煤指数"}, {"WHL9", "强麦指数"}, {"ZCL9", "动煤指数"}, {"AL9", "豆一指数"},
        {"BBL9", "胶板指数"}, {"BL9", "豆二指数"},  {"CL9", "玉米指数"},  {"CSL9", "淀粉指数"},
        {"FBL9", "纤板指数"}, {"IL9", "铁矿指数"},  {"JDL9", "鸡蛋指数"}, {"JL9", "焦炭指数"},
        {"JML9", "焦煤指数"}, {"LL9", "乙烯指数"},  {"ML9", "豆粕指数"},  {"PL9", "棕榈指数"},
        {"PPL9", "丙烯指数"}, {"VL9", "PVC指数"},   {"YL9", "豆油指数"},  {"AGL9", "白银指数"},
        {"ALL9", "沪铝指数"}, {"AUL9", "黄金指数"}, {"BUL9", "沥青指数"}, {"CUL9", "沪铜指数"},
        {"FUL9", "燃油指数"}, {"HCL9", "轧板指数"}, {"NIL9", "沪镍指数"}, {"PBL9", "沪铅指数"},
        {"RBL9", "螺纹指数"}, {"RUL9", "橡胶指数"}, {"SNL9", "沪锡指数"}, {"WRL9", "线材指数"},
        {"ZNL9", "沪锌指数"}};
    QString text = QStringLiteral("代码,名称");
    for (const auto& c : kCodes)
        text += "\n" + QString::fromUtf8(c[0]) + "," + QString::fromUtf8(c[1]);
    return text;
}

SettingsPage::SettingsPage(TForm1& form, QWidget* parent) : QWidget(parent), form_(form) {
    auto* layout = new QGridLayout(this);
    // Each group has a title, its two radio captions and the controller setter that receives the
    // chosen item as 0 or 1. The lambdas capture nothing, so they convert to plain function
    // pointers.
    struct Group {
        const char* title;
        const char* items[2];
        void (*apply)(TForm1&, int);
    };
    const Group kGroups[] = {
        {"基础周期", {"一分钟", "日线"}, [](TForm1& f, int item) { f.SetBasePeriod(item); }},
        {"高低点", {"显示", "隐藏"}, [](TForm1& f, int item) { f.SetHighLow(item); }},
        {"步长", {"基础周期", "当前周期"}, [](TForm1& f, int item) { f.SetStep(item); }},
        {"日期代码", {"显示", "隐藏"}, [](TForm1& f, int item) { f.SetDateAxis(item); }},
        {"确认提示", {"显示", "隐藏"}, [](TForm1& f, int item) { f.SetTips(item); }},
        {"训练模式", {"二踢脚", "收盘价"}, [](TForm1& f, int item) { f.SetMode(item); }},
        {"计费方式",
         {"按手收费", "按成交额(1：1w)"},
         [](TForm1& f, int item) { f.SetFeeModel(item); }},
    };
    // Boxes fill a two-column grid: item i goes to row i / 2, column i % 2. The seven groups take
    // (0,0) to (3,0) and the 参数 box is item 7 at (3,1). With i at 8, the save button lands on row
    // (8 + 1) / 2 = 4, and row 5 is stretched to take the spare height.
    int i = 0;
    for (const Group& g : kGroups) {
        auto* box = new QGroupBox(QString::fromUtf8(g.title));
        auto* row = new QHBoxLayout(box);
        auto* group = new QButtonGroup(box);
        const auto apply = g.apply;
        for (int k = 0; k < 2; ++k) {
            auto* r = new QRadioButton(QString::fromUtf8(g.items[k]));
            // The button's id in the group is its item number, which is what Sync looks up to
            // check it.
            group->addButton(r, k);
            row->addWidget(r);
            // Each button tells its own item: nothing is read from the signal's arguments.
            connect(r, &QRadioButton::clicked, this, [this, apply, k] { apply(form_, k); });
        }
        row->addStretch(1);
        // groups keeps the order of kGroups, and Sync relies on that order to match items[].
        groups.push_back(group);
        layout->addWidget(box, i / 2, i % 2);
        ++i;
    }
    auto* boxes = new QGroupBox(QStringLiteral("参数"));
    auto* f = new QFormLayout(boxes);
    initialFunds = new QComboBox;
    initialFunds->setEditable(true);
    initialFunds->addItems({"10000", "100000", "1000000", "10000000"});
    playInterval = new QLineEdit;
    slippage = new QLineEdit;
    lotMargin = new QLabel;
    auto* fundsRow = new QHBoxLayout;
    fundsRow->addWidget(initialFunds, 1);
    fundsRow->addWidget(lotMargin);
    f->addRow(QStringLiteral("初始资金"), fundsRow);
    f->addRow(QStringLiteral("播放间隔（0.1秒）"), playInterval);
    f->addRow(QStringLiteral("滑点设置 数值（点数）"), slippage);
    layout->addWidget(boxes, i / 2, i % 2);
    ++i;
    save = new QPushButton(QStringLiteral("保存设置"));
    layout->addWidget(save, (i + 1) / 2, 0);
    layout->setRowStretch((i + 1) / 2 + 1, 1);

    // currentTextChanged fires on every typed character and on list picks; the controller only
    // holds the value until one of the commits below.
    connect(initialFunds, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { form_.SetInitialFunds(t.toStdString()); });
    // Written to config.ini once the value is committed, not at every keystroke.
    connect(initialFunds, &QComboBox::activated, this, [this] { form_.CommitInitialFunds(); });
    // Finishing an edit in the combo's line edit commits a typed value; activated above covers a
    // pick from the list.
    connect(initialFunds->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { form_.CommitInitialFunds(); });
    connect(playInterval, &QLineEdit::textEdited, this,
            [this](const QString& t) { form_.SetPlayInterval(t.toStdString()); });
    connect(slippage, &QLineEdit::textEdited, this,
            [this](const QString& t) { form_.SetSlippage(t.toStdString()); });
    connect(save, &QPushButton::clicked, this, [this] { form_.SaveSettingsButton(); });
    connect(&form_.Signals(), &PracticeSignals::Changed, this, &SettingsPage::Sync);
    // One lot's margin follows the price and the contract.
    for (auto moved : {&PracticeSignals::AccountChanged, &PracticeSignals::BarRevealed})
        connect(&form_.Signals(), moved, this, &SettingsPage::ShowLotMargin);
}

void SettingsPage::Sync() {
    const FormControls& c = form_.Controls();
    // items[] must stay in the order of kGroups. An item that is not 0 or 1 finds no button and
    // leaves that group as it was.
    const int items[] = {c.basePeriod, c.highLow, c.step, c.dateAxis, c.tips, c.mode, c.feeModel};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (auto* b = groups[i]->button(items[i])) {
            // setChecked emits toggled, not clicked, so the apply lambdas do not run; the group's
            // own signals are blocked as well.
            const QSignalBlocker block(groups[i]);
            b->setChecked(true);
        }
    }
    if (initialFunds->currentText().toStdString() != c.initialFundsBox) {
        // Blocked because setCurrentText would emit currentTextChanged and pass the value straight
        // back to SetInitialFunds.
        const QSignalBlocker block(initialFunds);
        initialFunds->setCurrentText(Q(c.initialFundsBox));
    }
    SetText(playInterval, c.playIntervalBox);
    SetText(slippage, c.slippageBox);
}

void SettingsPage::ShowLotMargin() {
    const TqhAcount& a = form_.Account();
    // The value handed to OneLotMarginText is the product jsj() × nhycs × fBzjbl from the account.
    // With 3500, 10 and 0.08 that product is 2800, and it is formatted together with sCode.
    lotMargin->setText(Q(OneLotMarginText(a.sxf.sCode, a.jsj() * a.sxf.nhycs * a.sxf.fBzjbl)));
}

} // namespace vantor
