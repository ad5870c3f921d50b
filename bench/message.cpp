// Flattening and reading back messages: a typical one, and wide ones as a peer could send.
#include <Message.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

BMessage Typical()
{
  BMessage message('TYPI');
  message.AddInt32("year", 2024);
  message.AddInt32("month", 5);
  message.AddString("text", "Meeting with the team about the calendar");
  message.AddRect("frame", BRect(10, 20, 300, 400));
  message.AddBool("all day", false);
  BMessage inner('INNR');
  inner.AddString("name", "inner");
  message.AddMessage("inner", &inner);
  return message;
}

BMessage Wide(int64 fields)
{
  BMessage message('WIDE');
  for (int64 i = 0; i < fields; i++)
    message.AddInt32(("f" + std::to_string(i)).c_str(), static_cast<int32>(i));
  return message;
}

void BM_FlattenTypical(benchmark::State& state)
{
  BMessage message = Typical();
  std::string out;
  for (auto _ : state) {
    message.Flatten(&out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FlattenTypical);

void BM_UnflattenTypical(benchmark::State& state)
{
  std::string bytes;
  Typical().Flatten(&bytes);
  for (auto _ : state) {
    BMessage message;
    benchmark::DoNotOptimize(message.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
  }
}
BENCHMARK(BM_UnflattenTypical);

// Time per field must stay flat as the count grows: a peer may send a message with many fields.
void BM_UnflattenWide(benchmark::State& state)
{
  std::string bytes;
  Wide(state.range(0)).Flatten(&bytes);
  for (auto _ : state) {
    BMessage message;
    benchmark::DoNotOptimize(message.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64>(bytes.size()));
}
BENCHMARK(BM_UnflattenWide)->RangeMultiplier(8)->Range(64, 32768);

}  // namespace

BENCHMARK_MAIN();
