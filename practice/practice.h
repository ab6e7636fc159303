#pragma once
// TForm1: the practice controller, the logic of the main window. It owns for the whole run
// the bar store, the contract-parameter source, the futures account and the chart core, and
// holds what the window's boxes, radio groups and captions show. The desktop forwards each
// click, key and edit to one operation here and shows the result; everything the controller
// needs from the desktop (messages, questions, timers, opening folders) goes through
// PracticeHost, so the whole practice also runs headless.

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "account/qh_account.h"
#include "account/sxf.h"
#include "base/host.h"
#include "base/sqlite_db.h"
#include "chart/multi_period.h"
#include "chart/tgp.h"
#include "journal/journal.h"
#include "market/stock.h"
#include "practice/journal_pages.h"
#include "practice/orders/order_fills.h"
#include "practice/practice_host.h"
#include "practice/practice_signals.h"
#include "practice/settings.h"
#include "practice/trade_context.h"
#include "practice/trade_marks.h"

namespace vantor {

// What the window's controls hold. Boxes keep their text as typed; radio groups their item.
// The desktop reads it through TForm1::Controls() and changes it only through the
// controller's operations.
struct FormControls {
    std::string codeBox;
    std::vector<std::string> codeList;
    bool codeHint = false; // "更换品种后，请在代码框点击回车载入数据"
    std::string startRowBox = "1";
    std::string dateFormatBox = "yyyymmdd";
    std::string lotsBox = "0";
    std::string stopPriceBox = "0";
    bool autoStop = true; // 自动盈损
    std::string playIntervalBox = "10";
    std::string slippageBox = "0";
    std::string initialFundsBox = "10000";
    std::string skipBarsBox = "10"; // 前进N根: the bars to reveal
    // Radio groups; their own defaults are item 1 for all seven.
    int basePeriod = 1; // 基础周期: 0 一分钟, 1 日线
    int highLow = 1;    // 高低点: 0 显示, 1 隐藏
    int step = 1;       // 步长: 0 基础周期, 1 当前周期
    int dateAxis = 1;   // 日期代码: 0 显示, 1 隐藏
    int tips = 1;       // 确认提示: 0 显示, 1 隐藏
    int mode = 1;       // 训练模式: 0 二踢脚, 1 收盘价
    int feeModel = 1;   // 计费方式: 0 按手收费, 1 按成交额(1：1w)
    bool drawTools = true;
    // Shown by the controller.
    std::string playCaption = "播放";
    std::string positionText;
    TColor positionColour = 0;
    std::string windowTitle;
    bool minutePeriods = true; // the minute period commands are enabled
};

// Trade directions as the journal stores them.
inline constexpr const char* kOpenLong = "多开";
inline constexpr const char* kCloseLong = "多平";
inline constexpr const char* kOpenShort = "空开";
inline constexpr const char* kCloseShort = "空平";
inline constexpr const char* kMainTitle = "Vantor操盘训练系统";
inline constexpr const char* kThemeKey = "主题";
inline constexpr const char* kLinesFolder = "lines"; // drawn objects, one file per instrument

class TForm1 {
public:
    TForm1(std::string programDir, std::string accountName, PracticeHost& host);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // --- start-up and settings ---
    // Creates the journal and the parameter database when missing and ensures the account's
    // rows; then shows the window: store, source and account, saved formulas, folders,
    // config.ini, the saved account and position, the contract, the first bars.
    void Startup();
    void ReadSettings();
    // Writes config.ini and saves the account. False (with a message) when config.ini could
    // not be written.
    bool WriteSettings();
    // Fills the code list from the base folder and returns one code at random ("" when none).
    std::string ListInstruments();
    std::string DataFilePath();
    void ApplyContract(const std::string& code);
    // The contract parameters of the instrument on the chart looked up and applied again
    // (after sxf.db was replaced), and the account view refreshed.
    void ReapplyContract();
    // The caption of the chart's main window ("训练(1分钟)").
    static const char* const kChartName;
    void LoadRandom();
    // The bars of the session being started: where a known account left off, a random window
    // with history to read for a new one.
    void LoadSessionBars();
    // Remembers the replay row and the drawn objects of a freshly loaded session, so that
    // SessionTouched can tell whether the trainee has stepped or drawn since.
    void MarkSessionStart();
    bool SessionTouched() const;
    void ShowChart();
    void SwitchPeriod(int value);
    // A period command: the chart's period, then SwitchPeriod(value).
    void PeriodCommand(TWeekStyle zhouQi, int value);

    // --- settings page ---
    void SetFeeModel(int item);
    void SetHighLow(int item);
    void SetDateAxis(int item);
    void SetTips(int item);
    void SetMode(int item);
    void SetBasePeriod(int item);
    void SetStep(int item);
    // Text typed into 初始资金 (kept in the box only).
    void SetInitialFunds(const std::string& text);
    // The box left, Enter or an item chosen: 初始资金 is written to config.ini when changed.
    void CommitInitialFunds();
    void SetPlayInterval(const std::string& text);
    void SetSlippage(const std::string& text);
    void SaveSettingsButton();
    // 工具 › 划线: the drawing tool bars shown or hidden.
    void SetDrawTools(bool on);

    // --- loading ---
    // Text typed into the code box (upper-cased; the hint turns on).
    void SetCodeText(const std::string& text);
    void CodeEnter();
    void RandomTraining();
    // Text typed into the start-row box (kept in the box until Enter).
    void SetStartRowText(const std::string& text);
    // What a key typed into the start-row box enters: digits, '-' and '.' themselves, any
    // other character a '0'.
    static char32_t StartRowCharacter(char32_t typed);
    void StartRowEnter();
    void StartRowDoubleClick();
    // Text typed into the date format box ("yyyymmdd" and the like).
    void SetDateFormatText(const std::string& text);
    // The date picker's date as yyyymmdd digits (formatted by the date format box's text).
    void ChooseStartDate(int year, int month, int day);
    void InitAccountMenu();

    // --- replay ---
    void NextBar();
    void StepForward();
    void PrevBar();
    void PlayPause();
    void ToggleTickView();
    // The chart's own keys: Tab swaps the main window's formula, Space toggles the tick
    // timer in the tick view, F5 toggles the tick view. True when the key was one of them.
    bool ChartKey(int qtKey);

    // --- skipping ahead (skip_ahead.cpp) ---
    // 跳到下一交易日: reveals base bars until the first bar of the next trading day.
    // 前进N根: reveals the skip box's number of bars of the displayed period. Both run the
    // normal step for every bar (in 二踢脚 mode both halves of it) and stop early where a
    // stop close, a forced close, the overnight warning or the end of the data comes; the
    // chart repaints and the account is saved once, at the end.
    void SkipToNextDay();
    void SkipBars();
    // Text typed into the 前进根数 box.
    void SetSkipBarsText(const std::string& text);

    // --- keyboard-only practice (keys.cpp) ---
    // A key pressed while no text box has the focus (Qt::Key; `ctrl` with Control held,
    // `repeat` for an auto-repeated press). True when it is one of the practice keys.
    bool PracticeKey(int qtKey, bool ctrl, bool repeat);
    // A quick value for the lots box.
    void QuickLots(int lots);

    // --- trade marks on the K-line window (trade_marks.cpp) ---
    void SetTradeMarkersShown(bool on);
    bool TradeMarkersShown() const { return marksShown_; }

    // --- trades ---
    bool OpenLong(double lots);
    bool OpenShort(double lots);
    bool CloseLong(double lots);
    bool CloseShort(double lots);
    // The trade's row, written with the account and the session record (and, when the trade
    // left the account flat, the equity point) in one transaction; `picture` "" writes a row
    // without a picture.
    void WriteTradeRow(const std::string& direction, const std::string& picture,
                       const std::string& quantity, bool flatAfter = false);
    // Whether each trade saves a picture of the chart under log/ (on unless switched off, as
    // a session without a window may do).
    void SetTradePictures(bool on) { tradePictures_ = on; }
    void MarkTrade(int kind, double lots);
    void RefreshAccountView();
    void BuyOpenButton();
    void BuyCloseButton();
    void SellOpenButton();
    void SellCloseButton();
    void ReverseButton();
    void CloseAllButton();
    // The trade keys A, D and S (upper or lower case); the desktop calls it only while no
    // text box has the focus. False for any other key.
    bool TradeKey(char key);
    // Text typed into the lots box, the stop-price box; the 自动盈损 check box.
    void SetLotsText(const std::string& text);
    void SetStopPriceText(const std::string& text);
    void SetAutoStop(bool on);
    // Double click on the lots box: the larger of the long and short lots.
    void LotsDoubleClick();
    // A key typed into the lots or stop-price box: digits, '.' and backspace are taken;
    // anything else is dropped with "只能输入数字!".
    bool NumberKeyAllowed(char key);

    // --- working orders (order_control.cpp) ---
    // Each takes the texts as typed. A refusal shows its message through the host and neither
    // places nor writes anything ("尚未载入！" while no bars are shown); a change is saved at
    // once. The orders fill on every base bar a step reveals (FillOrders' rule), each fill a
    // trade like the buttons' with its order kept beside the trade row.
    bool PlaceOrder(const EntryTexts& texts, int* id = nullptr);
    // The exits of a position side. `side` "" for the side held, else "long"/"short" (多/空);
    // `lots` "" for every lot the side holds. A stop-loss or take-profit as a price, "+N"
    // points from the average price, a take-profit also as "2R".
    bool SetSideStopLoss(const std::string& price, const std::string& side = {},
                         const std::string& lots = {});
    bool SetSideTakeProfit(const std::string& price, const std::string& side = {},
                           const std::string& lots = {});
    bool SetSideTrailing(const std::string& points, const std::string& side = {},
                         const std::string& lots = {});
    bool SetSideBreakeven(const std::string& points, const std::string& side = {});
    // A dragged line: order `id` to `price`, judged as when it was placed.
    bool MoveOrder(int id, double price);
    bool CancelOrder(int id);
    bool CancelAllOrders();
    const OrderBook& WorkingOrders() const { return orders_; }
    // The fills made since the last call, in the order they were made.
    std::vector<OrderFill> TakeOrderFills();
    // --- reasons and excursions of trades (trade_reasons.cpp, session_progress.cpp) ---
    // The reason box and the tags picked: the next trade's note takes them.
    void SetTradeReason(const std::string& text);
    void SetTradeTags(const std::vector<std::string>& tags);
    const TradeContext& Trades() const { return tradeContext_; }
    // The status bar's progress: newest bar, how far into the file, the session's result.
    std::string ProgressText() const;

    // --- window menus ---
    // 白色主题 (grey chart background) or 黑色主题 (black), remembered in the account's
    // section of config.ini (key kThemeKey: 0 white, 1 black) and applied at the next start.
    void SetTheme(bool white);
    void SetWindowCount(int n);
    void DeleteCurrentWindow();
    // The help page, opened with the desktop's default handler.
    void SetHelpFile(const std::string& path) { helpFile_ = path; }
    void OpenHelp();

    // --- multi-period side view (多周期同列) ---
    // Saves the window formulas, then shows nine charts of the instrument's periods for the
    // base period; off hides them again.
    void ShowSideView(bool on);
    bool SideViewShown() const { return sideView_ != nullptr; }
    TfrmDzq* SideView() { return sideView_.get(); }
    // Refills the side view from the store when it is shown.
    void RedrawSideView();
    // A popup-menu command on side chart k (layouts and periods) in a view of w x h.
    void SideViewCommand(int k, const std::string& caption, int w, int h);

    // --- closing ---
    // Asks before closing; on Yes writes the settings. False: stay open.
    bool ConfirmClose();
    // Saves each chart window's formula to its index file.
    void SaveWindowFormulas();

    // --- drawn objects kept with the instrument (drawn_objects.cpp) ---
    // The file of an instrument's drawn objects ("" for a code that cannot name a file).
    std::string DrawnObjectsFile(const std::string& code) const;
    // Writes the loaded instrument's drawn objects (removes its file when there are none);
    // a failure is shown.
    void SaveDrawnObjects();
    // The trainee changed the objects: they are saved after kObjectsSaveDelayMs of quiet.
    void ObjectsChanged();
    static constexpr int kObjectsSaveDelayMs = 500;
    // Puts the loaded instrument's saved objects on the chart in place of the drawn ones;
    // a malformed file is ignored with a message and nothing of it is applied.
    void RestoreDrawnObjects();

    // --- the journal pages (journal_pages.cpp) ---
    // What 交易日志 and 资金曲线 show, read from the journal; false (with the journal's
    // message) when it cannot be read.
    bool ReadJournalPage(JournalPageData& page);
    bool ReadEquityCurve(EquityCurve& curve);
    // 导出 of the rows shown (the file's name is said); 打开日志目录 (created when missing).
    void ExportJournal(const std::vector<JournalEntry>& rows);
    void OpenExportFolder();
    // The picture file of a journal row's picture path.
    std::string ScreenshotFile(const std::string& picPath) const;
    // The host the controller speaks through, for windows of the desktop that open beside it.
    PracticeHost& UserHost() const { return host_; }

    // --- state ---
    const FormControls& Controls() const { return c_; }
    // What changed after an operation, as Qt signals the desktop's pages listen to.
    const PracticeSignals& Signals() const { return signals_; }
    TGP& Chart() { return chart_; }
    const Tstock& Store() const { return store_; }
    const TqhAcount& Account() const { return account_; }
    const std::string& ProgramDir() const { return programDir_; }
    const std::string& AccountName() const { return accountName_; }
    bool ConfirmTips() const { return c_.tips == 0; }
    // Rows the controller has written to the journal (trades, equity points, initialisation).
    long long JournalWrites() const { return journal_.Writes(); }
    bool TwoStepMode() const { return c_.mode == 0; }
    bool FullBarShown() const { return fullBarShown_; }
    bool Playing() const { return playTimer_ && playTimer_->Active(); }
    bool TickTimerRunning() const { return tickTimer_ && tickTimer_->Active(); }
    // The timers' interval: the play interval box × 100 ms, at least 100 ms.
    int PlayIntervalMs() const;
    std::string ConfigPath() const;

private:
    // A side's stop-loss or take-profit: the text read by `parse`, placed by `set`.
    using ExitParser = bool (*)(std::string_view, ExitRule&, std::string&);
    using ExitSetter = bool (OrderBook::*)(std::optional<Side>, const ExitRule&, double,
                                           const Market&);
    bool SetSideExit(const std::string& price, const std::string& side, const std::string& lots,
                     ExitParser parse, ExitSetter set);
    // Shows the store's bars of the chart's period (open-only while the newest bar is not
    // shown in full) and values the account at the chart's last close.
    void ShowBars();
    void Advance();
    void StopPlay();
    void StopTickTimer();
    void TickTimerTick();
    void StopAtPrice();
    void ForcedClose();
    // Saves the account and the session record together (nothing while a restored session
    // waits for the trainee to choose an instrument).
    void SaveAccount();
    // True (with "尚未载入！") while a restored session waits for the trainee's choice.
    bool SessionHeld() {
        if (sessionHeld_) Fail("尚未载入！");
        return sessionHeld_;
    }
    // Where the practice stands now, as the journal keeps it.
    SessionRecord CurrentSession() const;
    // Reads the session record (or, from a journal of an older version, the account row's
    // data file) into the code box, the base period and `restored_`.
    void ReadSessionRecord();
    // After loading the restored instrument: its rows, period and newest bar as they were;
    // false (with a message, the session held) when the file cannot hold them.
    bool ApplyRestoredSession();
    bool Trade(const char* direction, double lots, const std::string& quantity);
    // A trade button: the trade with the lots box, its mark and confirmation, or the
    // account's message; then the account view.
    void TradeButton(bool (TForm1::*trade)(double), int markKind, const char* success);
    // Closes every long (short) lot; the journal row carries the lots traded.
    bool CloseAllLong();
    bool CloseAllShort();
    // After an operation: the signals of what moved since the last one, then the host.
    void Notify();
    void Tip(const std::string& text) {
        if (ConfirmTips()) host_.Message(text);
    }
    void ApplyControlsToChart();
    void SetPeriodCommandsForBase();
    AccountSettings CurrentSettings() const;
    void Fail(const std::string& text) { host_.Message(text); }
    // One bar of a skip; false when the skip stops at this bar.
    bool SkipOneBar();
    // Runs `bars` skip steps with the advance of `step` (0 base bars, 1 displayed bars), or
    // until `done` says the target is reached.
    void RunSkip(int step, int bars, const std::function<bool()>& done);
    void LoadTradeMarks();
    // Replaces the trade marks on the K-line window by those of the shown bars.
    void PlaceTradeMarkers();
    // A trade was made at the revealed bar: its mark joins the chart.
    void NoteTradeMark(const std::string& direction);

    // --- working orders (order_control.cpp) ---
    class FillDesk; // the account side of the fills
    // The fills of the bars the step revealed; after the reveal, before the overnight warning.
    void FillWorkingOrders();
    // The orders of the restored session, read from the journal.
    void RestoreWorkingOrders();
    // False with "尚未载入！" while no bars are shown.
    bool OrdersReady();
    // After a change of the book: saved, shown. `ok` false: the book's message instead.
    bool OrdersChanged(bool ok);
    OrderBook orders_;
    std::vector<OrderFill> orderFills_;    // made since TakeOrderFills
    const OrderFill* tradeFill_ = nullptr; // the fill the trade being made comes from
    long long savedOrders_ = 0;            // the book's revision the journal holds

    std::string programDir_;
    std::string accountName_;
    PracticeHost& host_;
    Host messages_; // the engine's messages, shown by the host
    FormControls c_;
    PracticeSignals signals_;
    // What the signals last told: the journal's writes; whether the account view or the
    // revealed bars changed since.
    long long signalledWrites_ = 0;
    bool accountMoved_ = false;
    bool barsMoved_ = false;
    Tstock store_;
    TSxf sxf_;
    TqhAcount account_;
    TGP chart_;
    TJournal journal_;
    // An idle connection to the journal for the whole run: it keeps the write-ahead log's
    // index alive, so the connection each journal operation opens and closes neither rebuilds
    // it nor checkpoints (a replay step's save never waits for the disk).
    SqlDatabase journalAnchor_;
    bool fullBarShown_ = false;
    std::string helpFile_;
    std::string newAccountFunds_;    // the funds of an account created at this start
    int sessionRow_ = 0;             // the replay row when the session was loaded
    std::size_t sessionObjects_ = 0; // the drawn objects when the session was loaded
    std::string loadedCode_;         // the code of the instrument on the chart
    std::string lastSaveError_;      // the last journal failure shown
    // The session record read at start-up, and whether there was one.
    SessionRecord restored_;
    bool hasRestored_ = false;
    // A restored session that could not be shown (file gone, rows past its end): nothing is
    // written until the trainee loads an instrument.
    bool sessionHeld_ = false;
    std::mt19937 random_{std::random_device{}()};
    std::unique_ptr<TfrmDzq> sideView_;
    std::unique_ptr<PracticeTimer> playTimer_;
    std::unique_ptr<PracticeTimer> tickTimer_;
    std::unique_ptr<PracticeTimer> objectsTimer_; // the delayed save of drawn objects
    // The tick view's day: times, prices, volumes and the counter.
    std::vector<double> tickTime_, tickPrice_, tickVol_;
    int tickCounter_ = 0;
    // Skipping: the advance a skip forces (-1: the 步长 group's), trades made so far and
    // whether the last step warned about holding overnight.
    int stepOverride_ = -1;
    int tradeCount_ = 0;
    bool overnightWarned_ = false;
    // What the last replay step revealed, judged once by the stop close: the price shown
    // before it, the base bars first .. last, whether only the newest bar's open was shown
    // and whether the open of bar `first` was judged at an earlier step.
    struct Revealed {
        double before = 0;
        int first = 0, last = -1;
        bool openOnly = false, openChecked = false;
    };
    Revealed revealed_;
    // The open-only bar of 二踢脚 mode: its first base bar, shown at replay position openAt_.
    int openFrom_ = -1, openAt_ = -1;
    // Trade marks: the loaded instrument's trades, read from the journal once per code.
    std::vector<TradeMark> tradeMarks_;
    std::string marksCode_;
    bool marksLoaded_ = false;
    bool marksShown_ = true;
    bool tradePictures_ = true;

    // Reasons and excursions (trade_reasons.cpp): the base bars of a step after its closes,
    // the note of a trade being written, the last base bar revealed whole.
    void CloseAtStop(const Revealed& r);
    void FeedExcursions(int first, int last);
    void ResyncExcursions(int lastWhole, bool tradeInHand = false);
    TradeNote TradeNoteFor(const std::string& direction, double lots);
    int LastWholeBar() const;
    TradeContext tradeContext_;
    double sessionEquity_ = 0; // the equity when the session was loaded
};

// The practice keys and what each does, one "key<TAB>action" line per key, for the help.
std::string ShortcutHelpText();

} // namespace vantor
