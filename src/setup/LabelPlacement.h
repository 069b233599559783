#pragma once

class Label;
class QWidget;

// A set-up label placed over a view: its bottom `gap` points above the view's top, so a label of
// any number of lines is measured (made) first and moved up by its own height afterwards.
void placeAbove(Label *label, const QWidget *view, double gap);
