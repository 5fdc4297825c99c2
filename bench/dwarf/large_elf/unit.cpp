// One translation unit of the benchmark's large ELF, compiled several times with a different
// KORVANE_UNIT each: Boost.JSON, Boost.Regex, std::regex and the standard containers
// instantiated for KORVANE_INSTANCES record types give the debug data of a real C++ program
// (large .debug_info, deep inlining at -O2).
#include <boost/algorithm/string.hpp>
#include <boost/container/flat_map.hpp>
#include <boost/json.hpp>
#include <boost/regex.hpp>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Two levels so KORVANE_UNIT expands before pasting: with -DKORVANE_UNIT=3 the namespace is unit_3
// and the entry point run_unit_3, matching the declaration main.cpp makes from units.def.
#define KORVANE_CAT2(a, b) a##b
#define KORVANE_CAT(a, b) KORVANE_CAT2(a, b)
#define KORVANE_NS KORVANE_CAT(unit_, KORVANE_UNIT)

namespace KORVANE_NS {

// Default count and weight depend on N, so each instantiation is its own type; Record<3> starts
// with count 3 and weight 1.5.
template <int N>
struct Record {
  std::string name;
  long count = N;
  double weight = N * 0.5;
  std::vector<int> samples;
};

// Boost.JSON finds these overloads through argument-dependent lookup, so value_from and value_to
// work on Record<N> and on vectors of it.
template <int N>
void tag_invoke(const boost::json::value_from_tag&, boost::json::value& v, const Record<N>& r) {
  v = {{"name", r.name},
       {"count", r.count},
       {"weight", r.weight},
       {"samples", boost::json::value_from(r.samples)}};
}

template <int N>
Record<N> tag_invoke(const boost::json::value_to_tag<Record<N>>&, const boost::json::value& v) {
  const auto& o = v.as_object();
  Record<N> r;
  r.name = boost::json::value_to<std::string>(o.at("name"));
  r.count = boost::json::value_to<long>(o.at("count"));
  r.weight = boost::json::value_to<double>(o.at("weight"));
  r.samples = boost::json::value_to<std::vector<int>>(o.at("samples"));
  return r;
}

// With main's default text the regex matches alpha/12, beta/7 and gamma with no digits, giving
// records ALPHA, BETA and GAMMA with samples 2+N, 1+N and N; the records then pass through a JSON
// round trip and three containers so that all their code is instantiated.
template <int N>
std::string work(const std::string& text) {
  std::vector<Record<N>> records;
  boost::regex word("([a-z]+)([0-9]*)");
  for (boost::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it) {
    Record<N> r;
    r.name = boost::algorithm::to_upper_copy((*it)[1].str());
    r.samples.push_back(static_cast<int>((*it)[2].length()) + N);
    records.push_back(std::move(r));
  }
  std::sort(records.begin(), records.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  std::map<std::string, std::vector<Record<N>>> by_name;
  std::unordered_map<std::string, long> counts;
  boost::container::flat_map<std::string, double> weights;
  for (const auto& r : records) {
    by_name[r.name].push_back(r);
    counts[r.name] += r.count;
    weights[r.name] += r.weight;
  }
  boost::json::value doc = boost::json::value_from(records);
  auto back = boost::json::value_to<std::vector<Record<N>>>(doc);
  std::ostringstream out;
  out << boost::json::serialize(doc) << back.size() << by_name.size() << counts.size()
      << weights.size();
  std::regex spaces("\\s+");
  return std::regex_replace(out.str(), spaces, " ");
}

// The fold expression concatenates work<0> to work<N-1>, so each unit instantiates all of this
// code KORVANE_INSTANCES times.
template <int... Ns>
std::string all(const std::string& text, std::integer_sequence<int, Ns...>) {
  return (work<Ns>(text) + ...);
}

}  // namespace KORVANE_NS

// Defined outside the namespace so it matches the global declaration in main.cpp.
std::string KORVANE_CAT(run_unit_, KORVANE_UNIT)(const std::string& text) {
  return KORVANE_NS::all(text, std::make_integer_sequence<int, KORVANE_INSTANCES>{});
}
