// The chart's painting: settling the frame (window heights, visible range, cursor), rendering
// the windows, the tab strip and the board into the off-screen image, and the images the
// chart saves.

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "chart/tgp.h"
#include "chart/view/canvas.h"
#include "chart/view/window_frame.h"
#include "market/data_files.h"

namespace vantor {

namespace {
// Device pixels of a length of v pixels of the control.
int DevicePixels(int v, double ratio) {
    return ratio == 1 ? v : static_cast<int>(std::lround(v * ratio));
}
} // namespace

// --- painting ---

void TGP::EndUpdate() {
    if (view_.updateLock == 0) return;
    if (--view_.updateLock == 0) ReDraw();
}

void TGP::ReDraw() {
    view_.dirty = true;
    if (view_.updateLock == 0) SettleFrame();
}

void TGP::SettleFrame() {
    int W = view_.width - (view_.FShowBoard ? view_.FBoardWidth : 0);
    if (view_.curx > W && view_.cury != -2) view_.curx = view_.cury = -1;
    if (W < 10 || view_.height < 10) return;
    if (view_.GSH[0] == 0) ApplyDefaultDivision();
    if (view_.FShowFs) {
        if (view_.FSH == 0) {
            view_.FSH = view_.height * 2 / 3;
            view_.VOLH = view_.height - view_.FSH;
        }
        int lm = ScaleWidth(doc_.FS_Main->settings_.ShowLeft),
            rm = ScaleWidth(doc_.FS_Main->settings_.ShowRight);
        if (view_.cury != -2 && (view_.curx < lm || view_.curx > W - rm))
            view_.curx = view_.cury = -1;
        view_.OLDWD = view_.range.oldWidth = W;
    } else {
        int lm = ScaleWidth(doc_.K_Main->settings_.ShowLeft),
            rm = ScaleWidth(doc_.K_Main->settings_.ShowRight);
        if (view_.cury != -2 && (view_.curx < lm || view_.curx > W - rm))
            view_.curx = view_.cury = -1;
        SettleVisibleRange(
            view_.range, W,
            BarViewMargins(doc_.K_Main->settings_.ShowLeft, doc_.K_Main->settings_.ShowRight),
            BarCount());
        view_.range.oldLeftBar = view_.range.leftBar;
    }
}

const QImage& TGP::Image() {
    Render();
    return view_.FCache;
}

void TGP::Render() {
    if (view_.updateLock > 0) return;
    if (!view_.dirty && view_.cursorDirty && RenderCursorLayer()) return;
    if (!view_.dirty && !view_.cursorDirty) return;
    view_.dirty = view_.cursorDirty = false;
    int W = view_.width - (view_.FShowBoard ? view_.FBoardWidth : 0);
    if (W < 10 || view_.height < 10) return;
    const int dw = DevicePixels(view_.width, view_.ratio),
              dh = DevicePixels(view_.height, view_.ratio);
    if (view_.FCache.width() != dw || view_.FCache.height() != dh ||
        view_.FCache.devicePixelRatio() != view_.ratio) {
        view_.FCache = MakeImage(dw, dh, view_.FColor);
        view_.FCache.setDevicePixelRatio(view_.ratio);
    } else {
        // The windows and the tab strip paint their own ground; only what lies outside
        // them is filled here.
        int covered = 0;
        if (view_.FShowFs)
            covered = std::max(view_.FSH, 0) + std::max(view_.VOLH, 0);
        else
            for (int i = 0; i < doc_.FTechWindows; ++i)
                covered += std::max(view_.GSH[static_cast<size_t>(i)], 0);
        if (!view_.FShowFs && view_.FShowTab && covered >= view_.height - view_.FTABH)
            covered = view_.height;
        Canvas c(view_.FCache);
        c.FillRect(0, std::min(covered, view_.height), view_.width, view_.height, view_.FColor);
        c.FillRect(W, 0, view_.width, view_.height, view_.FColor);
    }
    doc_.K_Main->settings_.StkName = doc_.FSTKNAME;
    doc_.K_Main->settings_.StkLabel = doc_.FSTKLABEL;
    doc_.K_Main->settings_.Week = doc_.FWEEK;
    doc_.FS_Main->settings_.StkName = doc_.FSTKNAME;
    doc_.FS_Main->settings_.StkLabel = doc_.FSTKLABEL;
    if (view_.FShowFs)
        PaintTickView(W);
    else
        PaintBarView(W);
    if (view_.FShowBoard) PaintBoard(W);
    // The line preview is painted by its own painter once it exists.
    if (!view_.FShowFs && CursorLayered()) KeepBaseAndDrawCursor(W);
    ++view_.repaintCount;
    if (view_.FHint.BZ && OnHintText) OnHintText(doc_.FSTKNAME, CursorHintText());
}

namespace {
void FillBackground(QImage& img, BackStyle style, TColor fill, TColor color) {
    if (style == wNone)
        img.fill(ToQColor(color));
    else
        FillGradient(img, fill, color, style);
}

// Paints window `w` into `img` as its frame settles for the view; (ox, oy) is the window's
// corner in the control.
void PaintWindow(ChartWindow& w, QImage& img, int leftBar, double scale, int curX, int curY, int ox,
                 int oy, TColor bg, bool cursorLines = true) {
    if (!w.prog() || img.isNull()) return;
    const QSize size = LogicalSize(img);
    WindowFrame f = ComputeFrame(
        w, *w.prog(),
        RequestFor(w, size.width(), size.height(), leftBar, scale, curX, curY, ox, oy));
    if (!cursorLines) f.cursorLines = false; // the cursor layer draws them
    DrawLine(w, f, img, bg);
}

void CopyInto(QImage& dst, const QImage& src, int y) {
    if (src.width() <= 0 || src.height() <= 0) return;
    QPainter p(&dst);
    p.drawImage(0, y, src);
}

// Paints a w x h window at row y of the cache (in the control's pixels). A window inside
// the cache paints straight into its rows (an image sharing the cache's pixels), so no
// scratch image is allocated; one reaching past the bottom is painted whole and copied in
// clipped.
template <class Paint> void PaintBand(QImage& cache, int y, int w, int h, Paint&& paint) {
    if (w <= 0 || h <= 0) return;
    const double r = cache.devicePixelRatio();
    const int dy = DevicePixels(y, r), dh = DevicePixels(y + h, r) - dy, dw = DevicePixels(w, r);
    if (y >= 0 && dy + dh <= cache.height() && dw <= cache.width()) {
        QImage band(cache.scanLine(dy), dw, dh, cache.bytesPerLine(), cache.format());
        band.setDevicePixelRatio(r);
        paint(band);
        return;
    }
    QImage img = MakeImage(dw, DevicePixels(h, r), kBlack);
    img.setDevicePixelRatio(r);
    paint(img);
    CopyInto(cache, img, y);
}
} // namespace

void TGP::PaintSmall(ChartWindow& w, QImage& img, int leftBar, double scale) {
    FillBackground(img, view_.FFillStyle, view_.FFillColor, view_.FColor);
    PaintWindow(w, img, leftBar, scale, -1, -1, 0, 0, view_.FColor);
}

int TGP::DevicePixelsOf(int v) const {
    return DevicePixels(v, view_.ratio);
}

void TGP::PaintBarView(int W) {
    doc_.K_Main->settings_.Focus = HasFocus && HasFocus();
    int y = 0;
    for (int i = 0; i < doc_.FTechWindows; ++i) {
        ChartWindow* w = doc_.GS[static_cast<size_t>(i)];
        int h = view_.GSH[static_cast<size_t>(i)];
        PaintBand(view_.FCache, y, W, h, [&](QImage& img) {
            FillBackground(img, view_.FFillStyle, view_.FFillColor, view_.FColor);
            int cy = view_.cury == -2 ? -2 : (view_.cury > y ? view_.cury - y : -1);
            PaintWindow(*w, img, view_.range.leftBar, view_.range.scale, view_.curx, cy, 0, y,
                        view_.FColor, !CursorLayered());
        });
        y += std::max(h, 0);
    }
    if (view_.FShowTab) PaintTabStrip(W);
}

void TGP::PaintTickView(int W) {
    PaintBand(view_.FCache, 0, W, view_.FSH, [&](QImage& img) {
        FillBackground(img, view_.FFillStyle, view_.FFillColor, view_.FColor);
        PaintWindow(*doc_.FS_Main, img, 0, view_.range.scale, view_.curx, view_.cury, 0, 0,
                    view_.FColor);
    });
    PaintBand(view_.FCache, view_.FSH, W, view_.VOLH, [&](QImage& img) {
        FillBackground(img, view_.FFillStyle, view_.FFillColor, view_.FColor);
        int cy = view_.cury == -2 ? -2 : (view_.cury < view_.FSH ? -1 : view_.cury - view_.FSH);
        PaintWindow(*doc_.FS_VOL, img, 0, view_.range.scale, view_.curx, cy, 0, view_.FSH,
                    view_.FColor);
    });
}

void TGP::PaintTabStrip(int W) {
    int y0 = view_.height - view_.FTABH;
    if (y0 < 0) return;
    Canvas c(view_.FCache);
    c.SetFont(view_.FFont);
    // The strip stands a little apart from the chart's ground: lighter on a dark ground,
    // darker on a light one, its texts legible on either.
    const bool light = IsLightBackground(view_.FColor);
    auto apart = [&](int step) {
        auto move = [&](int v) { return std::clamp(light ? v - step : v + step, 0, 255); };
        return RGBColor(move(RedOf(view_.FColor)), move(GreenOf(view_.FColor)),
                        move(BlueOf(view_.FColor)));
    };
    const TColor ground = apart(28), chosen = light ? apart(64) : RGBColor(80, 80, 80);
    c.FillRect(0, y0, W, view_.height, ground);
    std::vector<int> widths;
    widths.reserve(view_.FTabList.size());
    for (const auto& t : view_.FTabList) widths.push_back(c.TextWidth(t));
    view_.tabs = LayoutTabs(widths, W);
    if (view_.tabs.fillFrom >= 0)
        c.FillRect(view_.tabs.fillFrom, y0, W, view_.height, RGBColor(0, 128, 0));
    std::string cur = UpperAscii(doc_.GS[static_cast<size_t>(doc_.CURGS)]->TechName());
    if (cur.empty()) {
        // A program without a formula name: the name it was loaded under.
        std::string f = doc_.GS[static_cast<size_t>(doc_.CURGS)]->settings_.FFileName;
        cur = UpperAscii(f.size() > 4 ? f.substr(0, f.size() - 4) : f);
    }
    int th = c.TextHeight("88");
    for (size_t i = 0; i < view_.tabs.x.size(); ++i) {
        int x = view_.tabs.x[i], tw = view_.tabs.width[i];
        const bool isChosen = static_cast<int>(i) == view_.FTabType;
        if (isChosen) c.FillRect(x, y0, x + tw + 1, view_.height, chosen);
        const TColor text = view_.FTabList[i] == cur ? RGBColor(0, 255, 255) : kWhite;
        c.SetFontColor(Legible(text, isChosen ? chosen : ground, kTextContrast));
        c.TextOut(x + 4, y0 + (kTabHeight - th) / 2, view_.FTabList[i]);
        c.SetPen(view_.FLineColor);
        c.Line(x + tw, y0, x + tw, view_.height);
    }
}

// --- images ---

QImage TGP::CurrentWindowImage() {
    ChartWindow* w = CurrentWindow();
    int h = view_.FShowFs
                ? (w == doc_.FS_Main ? view_.FSH : view_.VOLH)
                : view_.GSH[static_cast<size_t>(std::clamp(doc_.CURGS, 0, doc_.FTechWindows - 1))];
    QImage img = MakeImage(view_.width, h, view_.FColor); // never a side below 1
    PaintWindow(*w, img, view_.FShowFs ? 0 : view_.range.leftBar, view_.range.scale, -1, -1, 0, 0,
                view_.FColor);
    return img;
}

namespace {
// Writes the image beside its file and replaces the file only when the whole image was
// written.
bool SaveWhole(const QImage& img, const std::string& name, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, format, quality)) return false;
    std::string error;
    return WriteFileReplacing(name, std::string_view(bytes.constData(), bytes.size()), error);
}
} // namespace

bool TGP::SaveToBmp(const std::string& name) {
    return SaveWhole(CurrentWindowImage().convertToFormat(QImage::Format_RGB888), name, "BMP");
}

bool TGP::SaveToBmpAll(const std::string& name) {
    bool tab = view_.FShowTab;
    view_.FShowTab = false;
    view_.curx = view_.cury = -1;
    ReDraw();
    Render();
    QImage img = MakeImage(view_.width, view_.height, view_.FColor);
    CopyInto(img, view_.FCache, 0);
    view_.FShowTab = tab;
    view_.dirty = true; // the control shows its tab strip again
    return SaveWhole(img, name, "JPG", 100);
}

} // namespace vantor
