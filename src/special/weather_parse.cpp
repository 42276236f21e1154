// The own weather observation as record text: pure text and number work.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/text.h"
#include "special/weather.h"

namespace lork::special {

namespace {

constexpr double kKphPerMph = 1.61;

bool EndsWith(std::string_view s, char c) { return !s.empty() && s.back() == c; }
std::string_view Body(std::string_view s, char c) { return EndsWith(s, c) ? s.substr(0, s.size() - 1) : s; }

// Digits of a whole number, with its minus sign.
std::string WholeText(double v) {
  // The clamp comes before the cast because converting a double outside the range of long long is
  // undefined. floor goes down, so -0.5 becomes -1.
  return std::to_string(static_cast<long long>(std::clamp(std::floor(v), -1e15, 1e15)));
}

// Pads and cuts in one step: 7 gives "007", 10132 gives "132".
std::string LastThree(std::string_view pad, const std::string& text) { return Right(std::string(pad) + text, 3); }

// "/T" or "/D" and three characters; a short negative value keeps its sign
// with a blank in front (-5 reads " -5").
std::string SignedField(const char* tag, double v) {
  std::string f = std::string(tag) + LastThree("000", WholeText(v));
  // -5 arrives as "0-5" and becomes " -5"; -12 fills its three places with the sign at f[2], so it
  // stays.
  if (f[3] == '-') f[2] = ' ';
  return f;
}

// Adding 32.5 instead of 32 rounds to the nearest degree: 21 C gives 70.3, hence 70.
double Fahrenheit(double v, bool metric) { return metric ? std::floor(v * 1.8 + 32.5) : std::floor(v); }

bool Given(std::string_view s) { return !Trim(s).empty(); }

}  // namespace

bool WxAnswerFits(int question, std::string_view answer, bool metric) {
  const std::string a = Trim(answer);
  if (a.empty()) return true;
  switch (question) {
    case 1: {
      double v = Val(Body(a, 'K'));
      if (EndsWith(a, 'K')) v = std::floor(v / kKphPerMph + 0.5);
      return v >= 0 && v <= 999;
    }
    case 2:
    case 3: {
      // Only the temperature's own C switches to Celsius; a C after the dew point is stripped but
      // changes nothing, as in WxObservation.
      const double f = Fahrenheit(Val(Body(a, 'C')), metric || (question == 2 && EndsWith(a, 'C')));
      return f >= -99 && f <= 999;
    }
    case 4: {
      const double v = Val(Body(a, 'S'));
      return v >= 0 && v <= 999;
    }
    case 5: return Val(a) >= 0;
    default: return true;
  }
}

// The order matters: a K on the speed or a C on the temperature sets metric before temperature and
// dew point are converted. Numbers are held in range again here, so the fields keep their widths
// even if WxAnswerFits was not asked.
WxObservationResult WxObservation(const WxAnswers& answers, bool metric) {
  WxObservationResult r;
  // Wind direction: more than a turn is no direction, as if unanswered.
  double dir = Given(answers.direction) ? Val(answers.direction) : 0;
  if (dir > 360 || dir < 0) dir = 0;
  const std::string direction = LastThree("000", WholeText(dir));

  const std::string sp = Trim(answers.speed);
  double speed = Val(Body(sp, 'K'));
  if (EndsWith(sp, 'K')) {
    metric = true;
    speed = std::floor(speed / kKphPerMph + 0.5);
  }
  const std::string speedText = LastThree("000", WholeText(std::clamp(speed, 0.0, 999.0)));

  const std::string te = Trim(answers.temperature);
  if (EndsWith(te, 'C')) metric = true;
  const double t = std::clamp(Fahrenheit(Val(Body(te, 'C')), metric), -99.0, 999.0);
  r.from44 = "_" + direction + "/" + speedText + SignedField("/T", t);

  std::string dew;
  if (Given(answers.dewPoint)) {
    const double d = Fahrenheit(Val(Body(Trim(answers.dewPoint), 'C')), metric);
    // A dew point not below the temperature is left out, tag and all: 70 with a temperature of 70
    // writes nothing.
    if (d < t && d >= -99) dew = SignedField("/D", d);
  }
  std::string pressure;
  if (Given(answers.pressure)) pressure = "/B" + LastThree("000", WholeText(std::max(Val(answers.pressure), 0.0)));
  std::string rain;
  if (Given(answers.rain)) {
    const std::string ra = Trim(answers.rain);
    const double v = std::clamp(Val(Body(ra, 'S')), 0.0, 999.0);
    rain = (EndsWith(ra, 'S') ? "/S" : "/R") + LastThree("000", WholeText(v));
  }
  // Ahead of the blanks stand 8 to 23 characters, as up to three fields of 5 are present; the 26
  // blanks therefore cover what a longer earlier text left.
  r.from57 = dew + pressure + rain + "/WX rept" + Spaces(26);
  r.metric = metric;
  return r;
}

}  // namespace lork::special
