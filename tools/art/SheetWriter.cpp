/*
 * Turns a list of placed frames into property-list XML and saves text or a texture to disk.
 * plistText only builds a string, passing frame and texture names through xmlEscape on the way;
 * the caller hands that string to writeText. Both writers report failure by filling error and
 * returning false, and the target path is touched only by the final rename.
 */
#include "tools/art/SheetWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace art {

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// Geometry is written as strings: a 32 by 16 frame at 4,8 becomes {{4,8},{32,16}}. Frames are
// written as unrotated and untrimmed, so offset stays zero and sourceSize repeats the frame size.
// Names become dictionary keys, so they must be unique within a sheet.
std::string plistText(const std::vector<PlacedFrame>& frames, const std::string& textureName, int w, int h) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<plist version=\"1.0\"><dict>\n"
      << " <key>frames</key><dict>\n";
    for (const PlacedFrame& f : frames) {
        o << "   <key>" << xmlEscape(f.name) << "</key><dict>\n"
          << "      <key>frame</key><string>{{" << f.x << "," << f.y << "},{" << f.width << "," << f.height
          << "}}</string>\n"
          << "      <key>offset</key><string>{0,0}</string>\n"
          << "      <key>rotated</key><false/>\n"
          << "      <key>sourceSize</key><string>{" << f.width << "," << f.height << "}</string>\n"
          << "   </dict>\n";
    }
    o << " </dict>\n"
      << " <key>metadata</key><dict>\n"
      << "   <key>format</key><integer>2</integer>\n"
      << "   <key>textureFileName</key><string>" << xmlEscape(textureName) << "</string>\n"
      << "   <key>size</key><string>{" << w << "," << h << "}</string>\n"
      << " </dict>\n"
      << "</dict></plist>\n";
    return o.str();
}

bool writePng(const Canvas& texture, const std::string& path, std::string& error) {
    std::vector<uint8_t> px = texture.toRgba8();
    // The surface borrows the pixels instead of copying them, so px must stay alive and unresized
    // until SDL_FreeSurface, which leaves the memory to the vector.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), texture.width(), texture.height(), 32,
                                                        texture.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("cannot make a surface: ") + SDL_GetError();
        return false;
    }
    std::string tmp = path + ".tmp";
    int rc = IMG_SavePNG(s, tmp.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = "cannot write " + tmp + ": " + IMG_GetError();
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + tmp;
        return false;
    }
    return true;
}

bool writeText(const std::string& text, const std::string& path, std::string& error) {
    std::string tmp = path + ".tmp";
    {
        // The enclosing block destroys the stream, and so closes the file, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            error = "cannot write " + tmp;
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + tmp;
        return false;
    }
    return true;
}

}  // namespace art
