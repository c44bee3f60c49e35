// The painted glows of the first screen: the login card's panel (its two neon shadows, blurred
// and coloured, then the box) painted from nothing, and the blur alone at the shadows' sizes.
// These are painted on the render thread while the first frame is synchronised.
#include "theme/hud_theme.h"
#include "widgets/box_painter.h"
#include "widgets/hud.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

// The login card: 440 wide, about 560 high, glow strength 0.8.
const QSizeF card(440, 560);

void loginCardPanel(benchmark::State &state) {
    const BoxDecoration decoration = hudPanel(buildHudTheme(Brightness::Dark), 0.8);
    const qreal reach = shadowReach(decoration.shadows);
    QImage target((card + QSizeF(2 * reach, 2 * reach)).toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter into(&target);
        paintBox(into, QRectF(QPointF(reach, reach), card), decoration);
    }
}
BENCHMARK(loginCardPanel)->Unit(benchmark::kMillisecond);

void blur(benchmark::State &state) {
    const qreal sigma = qreal(state.range(0)) / 10;
    const QSize size(544, 664);
    QImage mask(size, QImage::Format_Alpha8);
    for (auto _ : state) {
        state.PauseTiming();
        mask.fill(0);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRoundedRect(QRectF(52, 52, 440, 560), 16, 16);
        }
        state.ResumeTiming();
        blurAlpha(mask, sigma);
    }
}
// The sigmas of the card's two shadows (blur radii 14.4 and 28.8).
BENCHMARK(blur)->Arg(88)->Arg(171)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv); // fonts and painters need the application
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
