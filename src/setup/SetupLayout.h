#pragma once

#include <QColor>
#include <QString>

class Button;
class ImageView;
class Label;
class QWidget;
class TextField;
class View;

// The layout rules every code-built set-up screen shares, and the look of the set-up pages' entry
// fields. Positions are points of a 320-point-wide
// design from the top-left corner of the screen's view (below the navigation bar); a wider screen
// shows the same layout from its left edge. Sizes that differ by screen follow the tall-screen rule,
// asked afresh on every call.
namespace SetupLayout {

// The screen's mode is exactly 750 x 1334, 640 x 1136 or 1080 x 1920 pixels.
bool isTall();

// RGB(181,181,181) and RGB(102,102,102).
QColor lightGrey();
QColor darkGrey();

constexpr qreal kLabelX = 15;
constexpr qreal kLabelWidth = 290;
constexpr qreal kDesignWidth = 320;

// A label of any number of lines in Helvetica (shortSize, or shortSize + 2 on a tall screen), the
// colour, measured within 290 points of width, at (15, y), added to the parent.
Label *addLabel(View *parent, const QString &text, qreal shortSize, const QColor &color, qreal y);
// Measures the label's text within 290 points of width and places it at (15, y) with that size.
void fitLabel(Label *label, qreal y);
// The y of something placed `gap` points under the view / over it (`height` being its own height).
qreal below(const QWidget *view, qreal gap);
qreal above(const QWidget *view, qreal height, qreal gap);

// An entry field drawn as one: a rounded border on white, so the user sees where the typing goes;
// a hint, when given, shows while the field is empty (else the field keeps its own).
void drawAsField(TextField *field, const QString &hint = QString());

enum class Side { Left, Right };
// A 100 x 40 "prompt_btn" button with the title in dark grey: "否" on the left at x 15, "是",
// "下一步" or "完成" on the right at x 205; y 444 on a tall screen, 356 otherwise. Added to the parent.
Button *addButton(View *parent, const QString &title, Side side);
qreal buttonY();

// Pictures at x 0, 320 wide: a step picture 200 high, the no-network prompt's 338 high; the retry
// and failure picture 97 x 97 at (111.5, 130). Added to the parent.
ImageView *addStepPicture(View *parent, const QString &imageName, qreal y);
ImageView *addPromptPicture(View *parent, const QString &imageName, qreal y);
ImageView *addResultPicture(View *parent, const QString &imageName);

} // namespace SetupLayout
