#pragma once

#include <QPixmap>

#include <functional>

class QPainter;

// A small picture drawn in code: Paint draws on a transparent square of Size pixels, smoothed.
QPixmap DrawnImage(const std::function<void(QPainter&)>& Paint, int Size = 16);
