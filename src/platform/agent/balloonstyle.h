#pragma once
// The word balloon's style word, as the program sets it:
//   bit 0  balloon on            bit 1  size to text (else a fixed width of charsPerLine)
//   bit 2  auto hide after speech bit 3  auto pace (words appear as they are spoken,
//                                        else a whole page of text at once)
//   bits 16-23  characters per line (0: 32)   bits 24-31  number of lines (0: 2)
// So 0x0218000D is a paced, self-hiding balloon of two lines of 24 characters.

namespace vk
{

struct BalloonStyleBits {
    bool on = true;
    bool sizeToText = false;
    bool autoHide = true;
    bool autoPace = true;
    int charsPerLine = 32;
    int lines = 2;

    static constexpr int DefaultStyle = 0x0220000D;

    static BalloonStyleBits decode(int style)
    {
        const unsigned s = unsigned(style);
        BalloonStyleBits b;
        b.on = s & 0x1;
        b.sizeToText = s & 0x2;
        b.autoHide = s & 0x4;
        b.autoPace = s & 0x8;
        const int chars = int((s >> 16) & 0xFF);
        const int lines = int((s >> 24) & 0xFF);
        b.charsPerLine = chars == 0 ? 32 : (chars < 8 ? 8 : chars);
        b.lines = lines == 0 ? 2 : lines;
        return b;
    }
};

} // namespace vk
