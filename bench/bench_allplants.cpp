// "All plants": the record window's plant list over every plant of an atlas of 100,000 records,
// its first paint, a scroll step and type-to-find, each next to a bare list view over a plain
// string list of the same names in the same process.
#include "recordsfixture.h"

#include "engine/atlaslink.h"
#include "grid/allplantsmodel.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <array>

using namespace florasta;

namespace {

// The list's place and size in the record window.
constexpr QSize ListSize(121, 273);

QString plantsAtlas() {
    static const QString dir =
        bench::atlas(QStringLiteral("allplants-atlas-%1").arg(bench::Records), bench::Records,
                     [](int) { return std::array<QByteArray, 4>{}; });
    return dir + QStringLiteral("/Floratab.db");
}

std::unique_ptr<grid::AllPlantsModel> openModel() {
    auto model = std::make_unique<grid::AllPlantsModel>(
        engine::AtlasLink::openFile(plantsAtlas(), engine::AtlasLink::Access::ReadOnly),
        QStringLiteral("plant"));
    model->reload();
    return model;
}

// The same names in the same order, held whole.
const QStringList &names() {
    static const QStringList all = [] {
        const auto model = openModel();
        model->setNamePagesHeld(bench::Records / grid::NamePages::PageSize + 1);
        QStringList read;
        read.reserve(model->rowCount());
        for (int row = 0; row < model->rowCount(); ++row)
            read.append(model->index(row).data().toString());
        return read;
    }();
    return all;
}

std::unique_ptr<QListView> listView(QAbstractItemModel &model) {
    auto view = std::make_unique<QListView>();
    view->setUniformItemSizes(true);
    view->resize(ListSize);
    view->setModel(&model);
    view->show();
    return view;
}

// From the command to the list painted: for the plant list the record numbers read and the
// first page of names, for the yardstick the string list built from names already in memory.
void BM_AllPlantsFirstPaint(benchmark::State &state) {
    for (auto _ : state) {
        auto model = openModel();
        auto view = listView(*model);
        view->viewport()->repaint();
        benchmark::DoNotOptimize(view->indexAt(QPoint(4, 4)));
    }
}

void BM_AllPlantsFirstPaintBaseline(benchmark::State &state) {
    for (auto _ : state) {
        QStringListModel model(names());
        auto view = listView(model);
        view->viewport()->repaint();
        benchmark::DoNotOptimize(view->indexAt(QPoint(4, 4)));
    }
}

// One wheel notch (three rows) and the repaint, from the top to the bottom and round again:
// names are read as their pages come into view, 64 pages held.
template <typename Model> void scroll(benchmark::State &state, Model &model) {
    auto view = listView(model);
    bench::settle();
    QScrollBar &bar = *view->verticalScrollBar();
    const int notch = 3 * bar.singleStep();
    for (auto _ : state) {
        bar.setValue(bar.value() >= bar.maximum() ? 0 : bar.value() + notch);
        view->viewport()->repaint();
    }
}

void BM_AllPlantsScroll(benchmark::State &state) {
    auto model = openModel();
    scroll(state, *model);
}

void BM_AllPlantsScrollBaseline(benchmark::State &state) {
    QStringListModel model(names());
    scroll(state, model);
}

// Typing the start of a name far down the list, from the top: the atlas is asked which names
// begin so; the yardstick compares the names held.
template <typename Model> void typeToFind(benchmark::State &state, Model &model) {
    auto view = listView(model);
    const QString wanted = names().at(names().size() * 3 / 4).left(11);
    for (auto _ : state) {
        view->setCurrentIndex(model.index(0, 0));
        view->keyboardSearch(QString()); // a new search, not the last one continued
        view->keyboardSearch(wanted);
        benchmark::DoNotOptimize(view->currentIndex().row());
    }
}

void BM_AllPlantsTypeToFind(benchmark::State &state) {
    auto model = openModel();
    typeToFind(state, *model);
}

void BM_AllPlantsTypeToFindBaseline(benchmark::State &state) {
    QStringListModel model(names());
    typeToFind(state, model);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    names();
    const auto unit = benchmark::kMicrosecond;
    benchmark::RegisterBenchmark("BM_AllPlantsFirstPaint", BM_AllPlantsFirstPaint)->Unit(unit);
    benchmark::RegisterBenchmark("BM_AllPlantsFirstPaintBaseline", BM_AllPlantsFirstPaintBaseline)
        ->Unit(unit);
    benchmark::RegisterBenchmark("BM_AllPlantsScroll", BM_AllPlantsScroll)->Unit(unit);
    benchmark::RegisterBenchmark("BM_AllPlantsScrollBaseline", BM_AllPlantsScrollBaseline)
        ->Unit(unit);
    benchmark::RegisterBenchmark("BM_AllPlantsTypeToFind", BM_AllPlantsTypeToFind)->Unit(unit);
    benchmark::RegisterBenchmark("BM_AllPlantsTypeToFindBaseline", BM_AllPlantsTypeToFindBaseline)
        ->Unit(unit);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
