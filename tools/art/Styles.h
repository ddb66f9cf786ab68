#pragma once
// Frame styles: each draws one frame of the manifest from its parameters.

#include <string>

#include "tools/art/Canvas.h"
#include "tools/art/Manifest.h"
#include "tools/art/Noise.h"

namespace art {

// Named colours of the palette (rust, ash, iron, bone, ...); unknown names give ash.
Rgba tone(const std::string& name);
uint64_t frameSeed(const FrameSpec& f);

// Returns false (and leaves `why`) for an unknown style.
bool drawFrame(const FrameSpec& f, Canvas& out, std::string& why);

// Style families, one per source file.
void drawButton(const FrameSpec& f, Canvas& c);
void drawPanel(const FrameSpec& f, Canvas& c);
void drawParchment(const FrameSpec& f, Canvas& c);
void drawWash(const FrameSpec& f, Canvas& c);
void drawStrip(const FrameSpec& f, Canvas& c);
void drawBar(const FrameSpec& f, Canvas& c);
void drawFrameBorder(const FrameSpec& f, Canvas& c);
void drawBadge(const FrameSpec& f, Canvas& c);
void drawKnob(const FrameSpec& f, Canvas& c);
void drawArrow(const FrameSpec& f, Canvas& c);
void drawSpinner(const FrameSpec& f, Canvas& c);
void drawCoin(const FrameSpec& f, Canvas& c);
void drawCoins(const FrameSpec& f, Canvas& c);
void drawRibbon(const FrameSpec& f, Canvas& c);
void drawInputBox(const FrameSpec& f, Canvas& c);
void drawSexButton(const FrameSpec& f, Canvas& c);
void drawBackground(const FrameSpec& f, Canvas& c);
void drawMap(const FrameSpec& f, Canvas& c);
void drawComic(const FrameSpec& f, Canvas& c);
void drawLogo(const FrameSpec& f, Canvas& c);
void drawEmber(const FrameSpec& f, Canvas& c);
void drawPortrait(const FrameSpec& f, Canvas& c);
void drawMonster(const FrameSpec& f, Canvas& c);

}  // namespace art
