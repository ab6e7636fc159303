// The icon pictures, painted with smoothed shapes on a 16 x 16 transparent image. Every
// picture is a small function of a painter; the table below names them.

#include "chart/view/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cctype>
#include <map>
#include <mutex>

namespace vantor {

namespace {

using Draw = void (*)(QPainter&);

// Default pen colour for Solid; the faces' eyes and mouths and the horse's eye are also painted in
// it.
const QColor kOutline(40, 40, 40);
const QColor kRedC(230, 30, 30), kGreenC(20, 170, 50), kBlueC(40, 90, 230);
const QColor kYellowC(250, 210, 30), kPurpleC(150, 60, 200), kPinkC(245, 110, 180);
const QColor kOrangeC(250, 140, 20), kTealC(0, 160, 160), kGoldC(220, 170, 40);

// Sets the brush to fill and, when w is above zero, a round-capped, round-joined pen of colour
// line and width w; a w of zero or less paints the shape with no edge. This state stays on the
// painter for every later draw until it is changed, so each shape sets its own before drawing.
void Solid(QPainter& g, const QColor& fill, const QColor& line = kOutline, double w = 1) {
    g.setBrush(fill);
    if (w > 0)
        g.setPen(QPen(line, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        g.setPen(Qt::NoPen);
}

// drawPolygon closes the outline back to the first point by itself, so the point lists never
// repeat it.
void Poly(QPainter& g, std::initializer_list<QPointF> pts) {
    g.drawPolygon(QPolygonF(QList<QPointF>(pts)));
}

// --- arrows, letters and marks ---
void Arrow(QPainter& g, bool up, const QColor& col) {
    // The up arrow has its tip at (8, 1), a head whose base runs along y 8 from x 1 to 15, and a
    // shaft from x 5.5 to 10.5 down to y 15. The down arrow is the same outline mirrored top to
    // bottom.
    Solid(g, col, col.darker(150));
    if (up)
        Poly(g, {{8, 1}, {15, 8}, {10.5, 8}, {10.5, 15}, {5.5, 15}, {5.5, 8}, {1, 8}});
    else
        Poly(g, {{8, 15}, {15, 8}, {10.5, 8}, {10.5, 1}, {5.5, 1}, {5.5, 8}, {1, 8}});
}

void Letter(QPainter& g, const char* text, const QColor& col) {
    QFont f("DejaVu Sans");
    f.setPixelSize(15);
    f.setBold(true);
    g.setFont(f);
    // drawText takes its colour from the pen, not the brush; the bold 15-pixel text is centred in
    // the whole 16 x 16 square.
    g.setPen(col);
    g.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

void Cross(QPainter& g, const QColor& col) {
    // Two strokes 3.2 wide join the opposite corners of the square from 3 to 13.
    g.setPen(QPen(col, 3.2, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(3, 3), QPointF(13, 13));
    g.drawLine(QPointF(13, 3), QPointF(3, 13));
}

void Triangle(QPainter& g, bool up, const QColor& col) {
    Solid(g, col, col.darker(150));
    // Up puts the apex at (8, 2) over a base on y 14; down puts the apex at (8, 14) under a base
    // on y 2.
    if (up)
        Poly(g, {{8, 2}, {15, 14}, {1, 14}});
    else
        Poly(g, {{8, 14}, {15, 2}, {1, 2}});
}

void ChevronDisc(QPainter& g, bool up, const QColor& col) {
    Solid(g, col, col.darker(160));
    g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    // The white pen replaces the disc's outline pen once the disc is drawn, and the brush is
    // cleared. The up chevron peaks at (8, 5.5) between ends at y 10; the down one dips to (8,
    // 10.5) between ends at y 6.
    g.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(Qt::NoBrush);
    if (up)
        g.drawPolyline(QPolygonF(QList<QPointF>{{4, 10}, {8, 5.5}, {12, 10}}));
    else
        g.drawPolyline(QPolygonF(QList<QPointF>{{4, 6}, {8, 10.5}, {12, 6}}));
}

// --- faces ---
enum class Mouth { Open, Sad, Smile, Frown };
void Face(QPainter& g, const QColor& skin, Mouth mouth) {
    Solid(g, skin);
    g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    g.setBrush(kOutline);
    // Eyes are filled with the pen off, so they stay crisp ovals; the mouth then switches to a
    // 1.4-wide stroke with no fill.
    g.setPen(Qt::NoPen);
    g.drawEllipse(QRectF(4, 4.5, 2.5, 3));
    g.drawEllipse(QRectF(9.5, 4.5, 2.5, 3));
    g.setPen(QPen(kOutline, 1.4, Qt::SolidLine, Qt::RoundCap));
    g.setBrush(Qt::NoBrush);
    switch (mouth) {
    case Mouth::Open:
        g.setBrush(kOutline);
        g.drawEllipse(QRectF(6, 9.5, 4, 4));
        break;
    case Mouth::Sad:
        // drawArc counts angles in sixteenths of a degree, anticlockwise from three o'clock. Sad
        // runs from 30° to 150°, the top of its ellipse, so the mouth's ends turn down.
        g.drawArc(QRectF(4.5, 10, 7, 5), 30 * 16, 120 * 16);
        break;
    case Mouth::Smile:
        // Smile runs from 200° to 340°, the bottom of its ellipse, so its ends turn up.
        g.drawArc(QRectF(4, 6, 8, 6.5), 200 * 16, 140 * 16);
        break;
    case Mouth::Frown:
        // Frown takes the top of a wider ellipse, 20° to 160°, and adds two brows slanting down
        // toward the middle.
        g.drawArc(QRectF(4, 10.5, 8, 5), 20 * 16, 140 * 16);
        g.drawLine(QPointF(3.5, 3.5), QPointF(6.5, 4.5)); // brows
        g.drawLine(QPointF(12.5, 3.5), QPointF(9.5, 4.5));
        break;
    }
}

// --- balls, fruit and gems ---
void Ball(QPainter& g, const QRectF& box, const QColor& col) {
    // The gradient centre sits up and left of the box centre by a fifth of its size, with a radius
    // of 0.7 of its width. For the box (1, 1, 14, 14) the centre (8, 8) moves to (5.2, 5.2) with
    // radius 9.8, shading from light there to dark at the rim.
    QRadialGradient shade(box.center() - QPointF(box.width() / 5, box.height() / 5),
                          box.width() * 0.7);
    shade.setColorAt(0, col.lighter(170));
    shade.setColorAt(1, col.darker(130));
    g.setBrush(shade);
    g.setPen(QPen(col.darker(170), 0.8));
    g.drawEllipse(box);
}

void Gem(QPainter& g, const QColor& col) {
    Solid(g, col, col.darker(170));
    Poly(g, {{4, 2}, {12, 2}, {15, 6}, {8, 15}, {1, 6}});
    // The facet lines are drawn in a lighter colour over the fill; they meet at the bottom point
    // (8, 15) and at (8, 2) on the top edge.
    g.setPen(QPen(col.lighter(160), 0.8));
    g.drawLine(QPointF(1, 6), QPointF(15, 6));
    g.drawLine(QPointF(5.5, 6), QPointF(8, 15));
    g.drawLine(QPointF(10.5, 6), QPointF(8, 15));
    g.drawLine(QPointF(5.5, 6), QPointF(8, 2));
    g.drawLine(QPointF(10.5, 6), QPointF(8, 2));
}

void Apple(QPainter& g) {
    // The ball is painted first, so the stem and the leaf painted after it sit on top of it.
    Ball(g, QRectF(1.5, 3.5, 13, 12), kGreenC);
    g.setPen(QPen(QColor(110, 70, 30), 1.5, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(8, 4.5), QPointF(9, 1));
    Solid(g, QColor(60, 200, 60), QColor(30, 120, 30), 0.6);
    g.drawEllipse(QRectF(9, 1, 4.5, 2.5));
}

void Orange(QPainter& g) {
    Ball(g, QRectF(1, 2, 14, 13.5), kOrangeC);
    Solid(g, QColor(60, 170, 60), QColor(30, 110, 30), 0.6);
    g.drawEllipse(QRectF(7, 0.5, 5, 3));
}

void ThreeBalls(QPainter& g) {
    // The yellow ball is painted last, so it covers the two lower balls where they overlap.
    Ball(g, QRectF(0.5, 8, 7.5, 7.5), kRedC);
    Ball(g, QRectF(8, 8, 7.5, 7.5), kBlueC);
    Ball(g, QRectF(4.2, 1, 7.5, 7.5), kYellowC);
}

// --- things ---
void MoneyBag(QPainter& g) {
    Solid(g, QColor(200, 160, 80), QColor(110, 80, 30));
    QPainterPath bag;
    bag.moveTo(5.5, 4.5);
    // Two cubic curves run from the neck's left corner (5.5, 4.5) down to the bottom (8, 15.5) and
    // back up to (10.5, 4.5); closeSubpath joins the two neck corners.
    bag.cubicTo(0, 8, 0.5, 15.5, 8, 15.5);
    bag.cubicTo(15.5, 15.5, 16, 8, 10.5, 4.5);
    bag.closeSubpath();
    g.drawPath(bag);
    // The neck is drawn after the bag, from y 1 down to the bag's top at y 4.5.
    Poly(g, {{5, 1}, {11, 1}, {10, 4.5}, {6, 4.5}});
    QFont f("DejaVu Sans");
    f.setPixelSize(9);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(0, 110, 0));
    // The bold 9-pixel "$" is centred in the lower ten rows, below the neck.
    g.drawText(QRectF(0, 6, 16, 10), Qt::AlignCenter, "$");
}

void SignBoard(QPainter& g) {
    Solid(g, QColor(140, 90, 40), QColor(90, 55, 20));
    // The post is drawn first; the board, spanning y 1.5 to 8.5, covers the post's top from y 8.
    g.drawRect(QRectF(7, 8, 2, 7.5));
    Solid(g, QColor(250, 240, 200), QColor(140, 90, 40), 1.2);
    g.drawRect(QRectF(1, 1.5, 14, 7));
    g.setPen(QPen(QColor(120, 120, 120), 1));
    g.drawLine(QPointF(3.5, 4), QPointF(12.5, 4));
    g.drawLine(QPointF(3.5, 6), QPointF(10, 6));
}

void Hand(QPainter& g, bool up) {
    if (!up) {
        // Translating and then rotating maps each point (x, y) to (16 − x, 16 − y), so the same
        // drawing appears turned half a turn inside the square. The rotation turns about the moved
        // origin, so the two calls must stay in this order.
        g.translate(16, 16);
        g.rotate(180);
    }
    Solid(g, QColor(250, 215, 170), QColor(150, 100, 60));
    g.drawRoundedRect(QRectF(6.5, 0.5, 3.5, 9), 1.7, 1.7); // the pointing finger
    g.drawRoundedRect(QRectF(3.5, 7, 10, 8.5), 2.5, 2.5);  // the fist
    g.setPen(QPen(QColor(150, 100, 60), 0.8));
    g.drawLine(QPointF(6.5, 10), QPointF(13, 10));
    g.drawLine(QPointF(6.5, 12.5), QPointF(13, 12.5));
}

void RunningMan(QPainter& g) {
    const QColor col(30, 90, 200);
    // A width of 0 leaves the head filled with no outline; the limbs after it are 2.2-wide
    // strokes.
    Solid(g, col, col, 0);
    g.drawEllipse(QRectF(8.5, 0.5, 4, 4));
    g.setPen(QPen(col, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(Qt::NoBrush);
    g.drawLine(QPointF(9.5, 5.5), QPointF(7, 10));                                          // body
    g.drawPolyline(QPolygonF(QList<QPointF>{{3, 6.5}, {6.5, 5.5}, {9.5, 5.5}, {12.5, 8}})); // arms
    g.drawPolyline(QPolygonF(QList<QPointF>{{7, 10}, {10.5, 12}, {10.5, 15}}));             // legs
    g.drawPolyline(QPolygonF(QList<QPointF>{{7, 10}, {5, 13.5}, {2, 14}}));
}

void Cup(QPainter& g) {
    Solid(g, QColor(240, 240, 240), QColor(90, 90, 110), 1.2);
    g.setBrush(Qt::NoBrush);
    // The handle is the right half of its ellipse, from −90° to +90°. It is drawn before the body
    // so that the body's polygon covers the handle's ends.
    g.drawArc(QRectF(10, 5, 5, 6), -90 * 16, 180 * 16); // handle
    g.setBrush(QColor(240, 240, 240));
    Poly(g, {{2, 4}, {12, 4}, {11, 14}, {3, 14}});
    g.setBrush(QColor(140, 80, 40));
    g.setPen(Qt::NoPen);
    // A brown band below the rim, drawn with no pen.
    g.drawRect(QRectF(3, 5, 8, 2));
}

void Phone(QPainter& g) {
    Solid(g, QColor(60, 60, 70), QColor(20, 20, 25));
    g.drawRoundedRect(QRectF(4, 0.5, 8, 15), 1.8, 1.8);
    Solid(g, QColor(120, 200, 240), QColor(20, 20, 25), 0.6);
    g.drawRect(QRectF(5.5, 2.5, 5, 6));
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(200, 200, 200));
    // Two rows of three 1.2-pixel keys: x is 5.5, 7.3 and 9.1, and y is 10 and 12.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) g.drawRect(QRectF(5.5 + c * 1.8, 10 + r * 2, 1.2, 1.2));
}

void House(QPainter& g, const QColor& wall, const QColor& roof) {
    // The wall is drawn first. The roof's base at y 8 then overlaps the wall's top at 7.5, so no
    // gap shows between them, and the door goes on last.
    Solid(g, wall, wall.darker(160));
    g.drawRect(QRectF(3, 7.5, 10, 8));
    Solid(g, roof, roof.darker(160));
    Poly(g, {{8, 1}, {15.5, 8}, {0.5, 8}});
    Solid(g, QColor(110, 70, 30), QColor(60, 40, 20), 0.6);
    g.drawRect(QRectF(6.5, 10.5, 3, 5));
}

void RedCrossDisc(QPainter& g) {
    Solid(g, Qt::white, QColor(150, 150, 150));
    g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    g.setPen(Qt::NoPen);
    g.setBrush(kRedC);
    // Two 3-pixel bars crossing at the centre (8, 8).
    g.drawRect(QRectF(6.5, 3, 3, 10));
    g.drawRect(QRectF(3, 6.5, 10, 3));
}

// A small winged creature: round body, two wings raised, eyes.
void Winged(QPainter& g, const QColor& col) {
    // The wings, in a lighter shade, are drawn before the body, which covers their inner points at
    // (6, 8) and (10, 8).
    Solid(g, col.lighter(130), col.darker(160));
    Poly(g, {{6, 8}, {0.5, 2}, {1.5, 10}});
    Poly(g, {{10, 8}, {15.5, 2}, {14.5, 10}});
    Solid(g, col, col.darker(170));
    g.drawEllipse(QRectF(4, 5, 8, 10));
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(5.5, 7.5, 2.2, 2.2));
    g.drawEllipse(QRectF(8.3, 7.5, 2.2, 2.2));
}

// A horse's head and neck in profile.
void Horse(QPainter& g, const QColor& col) {
    Solid(g, col, col.darker(170));
    QPainterPath head;
    // The outline runs up from the neck's bottom at (4, 15.5) to the top point (9, 0.5), down the
    // front to (15, 9.5), and back under the head to (10.5, 15.5); closeSubpath closes the neck's
    // bottom edge.
    head.moveTo(4, 15.5);
    head.lineTo(5, 7);
    head.lineTo(8, 2.5);
    head.lineTo(9, 0.5);
    head.lineTo(10.5, 2.5);
    head.lineTo(14.5, 7);
    head.lineTo(15, 9.5);
    head.lineTo(13, 10);
    head.lineTo(10, 8.5);
    head.lineTo(10.5, 15.5);
    head.closeSubpath();
    g.drawPath(head);
    g.setPen(QPen(col.darker(200), 1.6, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(7.5, 3.5), QPointF(5, 9)); // mane
    g.setPen(Qt::NoPen);
    g.setBrush(kOutline);
    g.drawEllipse(QRectF(10, 4, 1.6, 1.6));
}

void DollarArrow(QPainter& g) {
    QFont f("DejaVu Sans");
    f.setPixelSize(14);
    f.setBold(true);
    g.setFont(f);
    const QColor red(255, 0, 0);
    g.setPen(red);
    // The "$" fills the left ten columns. The red arrow, spanning x 9 to 16, overlaps it slightly
    // on the right.
    g.drawText(QRectF(0, 1, 10, 15), Qt::AlignCenter, "$");
    Solid(g, red, red, 0);
    Poly(g, {{12.5, 1}, {16, 5.5}, {13.5, 5.5}, {13.5, 15}, {11.5, 15}, {11.5, 5.5}, {9, 5.5}});
}

// number is the value after "IC" in an icon name; draw paints that picture onto a painter.
struct Entry {
    int number;
    Draw draw;
};

// Icon takes the first entry whose number matches, and IconNames lists the entries in this order.
// The lambdas capture nothing, so they convert to the plain function pointer Draw.
const Entry kPictures[] = {
    {1, [](QPainter& g) { Arrow(g, true, kRedC); }},
    {2, [](QPainter& g) { Arrow(g, false, kGreenC); }},
    {3, [](QPainter& g) { Face(g, kYellowC, Mouth::Open); }},
    {4, [](QPainter& g) { Face(g, kYellowC, Mouth::Sad); }},
    {5, [](QPainter& g) { Face(g, kYellowC, Mouth::Smile); }},
    {6, [](QPainter& g) { Face(g, kPurpleC, Mouth::Frown); }},
    {7, [](QPainter& g) { Letter(g, "B", kRedC); }},
    {8, [](QPainter& g) { Letter(g, "S", kGreenC); }},
    {9, MoneyBag},
    {10, SignBoard},
    {11, [](QPainter& g) { Hand(g, true); }},
    {12, [](QPainter& g) { Hand(g, false); }},
    {13, [](QPainter& g) { Ball(g, QRectF(1, 1, 14, 14), kRedC); }},
    {14, [](QPainter& g) { Ball(g, QRectF(1, 1, 14, 14), kBlueC); }},
    {15, RunningMan},
    {16, Apple},
    {17, Orange},
    {18, ThreeBalls},
    {19, Cup},
    {20, Phone},
    {21, [](QPainter& g) { House(g, QColor(120, 170, 240), kBlueC); }},
    {22, [](QPainter& g) { House(g, QColor(245, 230, 190), kRedC); }},
    {23, RedCrossDisc},
    {24, [](QPainter& g) { Gem(g, kBlueC); }},
    {25, [](QPainter& g) { Gem(g, kPinkC); }},
    {26, [](QPainter& g) { Gem(g, kOrangeC); }},
    {27, [](QPainter& g) { Gem(g, kGreenC); }},
    {28, [](QPainter& g) { Winged(g, kBlueC); }},
    {29, [](QPainter& g) { Winged(g, kGreenC); }},
    {30, [](QPainter& g) { Winged(g, kPurpleC); }},
    {31, [](QPainter& g) { Horse(g, kGoldC); }},
    {32, [](QPainter& g) { Horse(g, kRedC); }},
    {33, [](QPainter& g) { Horse(g, kPinkC); }},
    {34, [](QPainter& g) { ChevronDisc(g, true, kYellowC); }},
    {35, [](QPainter& g) { ChevronDisc(g, false, kTealC); }},
    {36, [](QPainter& g) { Cross(g, kRedC); }},
    {37, [](QPainter& g) { Cross(g, kGreenC); }},
    {38, [](QPainter& g) { Triangle(g, true, kRedC); }},
    {39, [](QPainter& g) { Triangle(g, false, kGreenC); }},
    {40,
     [](QPainter& g) {
         Solid(g, QColor(150, 150, 150), QColor(90, 90, 90));
         g.drawRect(QRectF(2.5, 2.5, 11, 11));
     }},
    {41,
     [](QPainter& g) {
         Solid(g, kYellowC, QColor(180, 140, 0));
         g.drawEllipse(QRectF(4, 4, 8, 8));
     }},
    {100, DollarArrow},
};

QImage Paint(Draw draw) {
    QImage img(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are not initialised, so the image is filled transparent before
    // anything is drawn. All drawing coordinates assume kIconSize is 16.
    img.fill(Qt::transparent);
    QPainter g(&img);
    // Antialiasing lets fractional coordinates such as 0.5 edges and 2.2-wide strokes render
    // smoothly.
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setRenderHint(QPainter::TextAntialiasing, true);
    draw(g);
    return img;
}

// The number of a name "IC<digits>", -1 for anything else.
int NumberOf(const std::string& name) {
    // Only 3 to 5 characters are accepted, so there are one to three digits ("IC1" to "IC999"),
    // and the upper-case "IC" is required.
    if (name.size() < 3 || name.size() > 5 || name[0] != 'I' || name[1] != 'C') return -1;
    int n = 0;
    for (size_t i = 2; i < name.size(); ++i) {
        // The cast to unsigned char keeps isdigit defined for bytes above 127.
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
        n = n * 10 + (name[i] - '0');
    }
    // A leading zero gives -1, so "IC07" and "IC0" match no entry.
    return name[2] == '0' ? -1 : n;
}

} // namespace

const QImage& Icon(const std::string& name) {
    // Function-local statics are initialised once. The mutex serialises each lookup and insertion
    // into built.
    static std::mutex mu;
    static std::map<int, QImage> built;
    // A default-constructed QImage is null. It is returned by reference for an unknown name, so it
    // is static to outlive the call.
    static const QImage none;
    const int n = NumberOf(name);
    // Linear scan of the table; the -1 from NumberOf matches no entry.
    for (const auto& e : kPictures) {
        if (e.number != n) continue;
        std::lock_guard<std::mutex> lock(mu);
        auto it = built.find(n);
        // Each picture is painted on its first request only. std::map does not move its elements
        // on insertion, so references handed out earlier stay valid as more icons are built.
        if (it == built.end()) it = built.emplace(n, Paint(e.draw)).first;
        return it->second;
    }
    return none;
}

std::vector<std::string> IconNames() {
    std::vector<std::string> names;
    // For example, the entry numbered 100 yields "IC100".
    for (const auto& e : kPictures) names.push_back("IC" + std::to_string(e.number));
    return names;
}

} // namespace vantor
