#pragma once
// Everything of the screen-space UI in one include.
#include "ui/BuildOnShow.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/Image.h"
#include "ui/Rect.h"
#include "ui/RectTransform.h"
#include "ui/ShowWhile.h"
#include "ui/Text.h"
#include "ui/UiDrawList.h"
