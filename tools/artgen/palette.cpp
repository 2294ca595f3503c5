// Colour reduction for the artwork: a deterministic median cut and nearest-colour mapping.
#include <QHash>
#include <algorithm>
#include <array>
#include <vector>

#include "artgen.h"

namespace artgen {
namespace {

// Turns a drawn picture into an 8-bit indexed image whose index 0 is kept for the background,
// either black or transparent. Both converters work on their own copy: they first force background
// pixels to one exact value and count the remaining colours, then build a palette, then map the
// same altered pixels onto it. The palette comes from a median cut over the sorted counts, unless
// the caller supplies fixed colours. The reserved test passed to the mapping relies on that first
// pass having run.
struct Entry {
    QRgb rgb;
    qint64 count;
};

int Channel(QRgb rgb, int channel) {
    switch (channel) {
        case 0:
            return qRed(rgb);
        case 1:
            return qGreen(rgb);
        default:
            return qBlue(rgb);
    }
}

struct Box {
    std::vector<Entry> entries;
    int channel = 0;  // the channel with the widest range
    int range = 0;
    qint64 weight = 0;

    // Has to run again whenever entries change, because channel, range and weight are cached from
    // them. Spreads of 60 red, 50 green and 80 blue scale to 180, 200 and 160, so green is chosen.
    void Measure() {
        std::array<int, 3> lo{255, 255, 255};
        std::array<int, 3> hi{0, 0, 0};
        weight = 0;
        for (const Entry& e : entries) {
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], Channel(e.rgb, c));
                hi[c] = std::max(hi[c], Channel(e.rgb, c));
            }
            weight += e.count;
        }
        // Green counts most for the eye, blue least.
        const std::array<int, 3> scale{3, 4, 2};
        // Below any real spread, so a box of one colour still gets range 0 and channel 0. On a tie
        // the earlier channel stays.
        range = -1;
        for (int c = 0; c < 3; ++c) {
            const int r = (hi[c] - lo[c]) * scale[c];
            if (r > range) {
                range = r;
                channel = c;
            }
        }
    }
    QRgb Average() const {
        qint64 sum[3] = {0, 0, 0};
        for (const Entry& e : entries) {
            for (int c = 0; c < 3; ++c) sum[c] += Channel(e.rgb, c) * e.count;
        }
        // Adding half the weight rounds to the nearest value: a sum of 5 over weight 2 gives 3.
        // The weight must be current and above zero.
        auto avg = [&](int c) { return int((sum[c] + weight / 2) / weight); };
        return qRgb(avg(0), avg(1), avg(2));
    }
};

// A palette of at most maxColours entries for the given colour counts, by median cut.
QList<QRgb> MedianCut(std::vector<Entry> colours, int maxColours) {
    QList<QRgb> palette;
    // Few enough colours are kept exactly, in the order given; no colours give an empty palette.
    if (int(colours.size()) <= maxColours) {
        for (const Entry& e : colours) palette.append(e.rgb);
        return palette;
    }
    std::vector<Box> boxes(1);
    boxes[0].entries = std::move(colours);
    boxes[0].Measure();
    while (int(boxes.size()) < maxColours) {
        // Split the box whose spread, weighted by how many pixels it holds, is largest.
        int best = -1;
        double bestScore = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].entries.size() < 2) continue;
            // The square root softens the pull of large areas: range 100 over 400 pixels scores
            // 2000, range 150 over 100 pixels scores 1500.
            const double score = double(boxes[i].range) * std::sqrt(double(boxes[i].weight));
            if (best < 0 || score > bestScore) {
                best = i;
                bestScore = score;
            }
        }
        if (best < 0) break;
        Box& box = boxes[best];
        const int c = box.channel;
        std::stable_sort(
            box.entries.begin(), box.entries.end(),
            [c](const Entry& a, const Entry& b) { return Channel(a.rgb, c) < Channel(b.rgb, c); });
        qint64 half = box.weight / 2;
        size_t cut = 1;
        qint64 seen = 0;
        // Stopping before the last entry leaves at least one colour for the upper box. Counts 1,
        // 1, 8 have half 5, which is never reached, so the cut falls at 2.
        for (size_t i = 0; i + 1 < box.entries.size(); ++i) {
            seen += box.entries[i].count;
            cut = i + 1;
            if (seen >= half) break;
        }
        Box upper;
        upper.entries.assign(box.entries.begin() + cut, box.entries.end());
        box.entries.resize(cut);
        box.Measure();
        upper.Measure();
        // Comes last because growing the vector can move its boxes and leave the reference box
        // dangling.
        boxes.push_back(std::move(upper));
    }
    for (const Box& box : boxes) palette.append(box.Average());
    return palette;
}

// Squared distance with the same channel weights as Measure. It is only compared, so no root is
// needed, and its maximum of 585225 fits an int.
int Distance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Index of the entry nearest to rgb among palette[first...].
int Nearest(const QList<QRgb>& palette, int first, QRgb rgb) {
    // The palette must have an entry at first. Equal distances keep the lower index.
    int best = first;
    int bestDistance = Distance(palette[first], rgb);
    for (int i = first + 1; i < palette.size(); ++i) {
        const int d = Distance(palette[i], rgb);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

std::vector<Entry> SortedHistogram(const QHash<QRgb, qint64>& counts) {
    std::vector<Entry> colours;
    colours.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) colours.push_back({it.key(), *it});
    // QHash iteration order can differ between runs; sorting by the unique colour value gives the
    // cut a fixed input order.
    std::sort(colours.begin(), colours.end(),
              [](const Entry& a, const Entry& b) { return a.rgb < b.rgb; });
    return colours;
}

// Fills an indexed image: pixels equal to the reserved colour take index 0, the others the
// nearest entry from index 1 on.
QImage MapToPalette(const QImage& rgb, const QList<QRgb>& palette, bool (*reserved)(QRgb)) {
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    QHash<QRgb, int> cache;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            if (reserved(src[x])) {
                dst[x] = 0;
                continue;
            }
            auto it = cache.constFind(src[x]);
            // Searching from index 1 keeps a dark but unreserved pixel off the background entry.
            // The cache limits the search to once per distinct colour.
            if (it == cache.constEnd()) it = cache.insert(src[x], Nearest(palette, 1, src[x]));
            dst[x] = uchar(*it);
        }
    }
    return out;
}

}  // namespace

// maxColours includes the reserved black, so the cut gets one fewer.
QImage ToIndexed(const QImage& picture, int maxColours) {
    QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // Faint edge pixels that the eye cannot tell from the background become background, so the
    // snow does not rest on an invisible halo.
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = line[x];
            // The brightest channel decides: (23, 23, 23) turns black, while (24, 0, 0) is kept
            // and counted.
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) < 24) {
                line[x] = qRgb(0, 0, 0);
            } else {
                ++counts[p | 0xff000000u];
            }
        }
    }
    QList<QRgb> palette{qRgb(0, 0, 0)};
    palette.append(MedianCut(SortedHistogram(counts), maxColours - 1));
    return MapToPalette(rgb, palette, [](QRgb p) { return (p & 0xffffffu) == 0; });
}

// A non-empty fixedPalette is used as it stands, from index 1 on, and maxColours then plays no
// part.
QImage ToIndexedWithTransparency(const QImage& image, const QList<QRgb>& fixedPalette,
                                 int maxColours) {
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < argb.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Alpha becomes all or nothing: 127 turns transparent, 128 turns opaque with its
            // colour unchanged. Opaque black therefore stays distinct from the transparent entry.
            if (qAlpha(line[x]) < 128) {
                line[x] = 0;
            } else {
                line[x] |= 0xff000000u;
                ++counts[line[x]];
            }
        }
    }
    QList<QRgb> palette{qRgba(0, 0, 0, 0)};
    palette.append(fixedPalette.isEmpty() ? MedianCut(SortedHistogram(counts), maxColours - 1)
                                          : fixedPalette);
    return MapToPalette(argb, palette, [](QRgb p) { return qAlpha(p) == 0; });
}

QList<QRgb> StandardPalette16() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

}  // namespace artgen
