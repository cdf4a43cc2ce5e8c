// The general section's worked examples show what their descriptions say, each
// checked against an independent computation or the same section without the
// feature it teaches, and their pictures and reports are those of a fresh
// calculation.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "cli_process.h"
#include "temporary_folder.h"

namespace quorlan::cli {
namespace {

using testing::CliResult;
using testing::readFile;
using testing::runCli;
using testing::TemporaryFolder;

QJsonObject generalExampleSummary(std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--budget", "--summary"});
  const CliResult result = runCli(arguments);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
}

QJsonObject budgetOf(const QJsonObject& summary) {
  return summary["budget"].toObject();
}

std::vector<QJsonObject> flowSystemsOf(const QJsonObject& summary, const char* kind) {
  std::vector<QJsonObject> systems;
  for (const QJsonValue& system : budgetOf(summary)["flowSystems"].toArray())
    if (system.toObject()["kind"].toString() == kind) systems.push_back(system.toObject());
  return systems;
}

double fluxOf(const std::vector<QJsonObject>& systems) {
  double sum = 0.0;
  for (const QJsonObject& system : systems) sum += system["flux"].toDouble();
  return sum;
}

// Anisotropy acts as depth: Kx/Kz = 10 over 150 m is the isotropic basin
// sqrt(10) times as deep (the multiple flow systems' own series), its fluxes
// sqrt(Kx Kz) = sqrt(10) times as large; and that depth gives toth-local's basin
// the intermediate system it lacks.
TEST(GeneralSectionExamples, TheAnisotropicBasinIsTheDeeperIsotropicOneWithAnIntermediateSystem) {
  const QJsonObject anisotropic = generalExampleSummary({"--example", "section-toth-anisotropic"});
  const QJsonObject deeper = generalExampleSummary(
      {"--problem", "multiple", "--set", "domainLength=2000", "--set", "domainDepth=474.3416",
       "--set", "slopeOrAmplitude=5", "--set", "rightHead=20", "--set", "sineWaveCount=4", "--set",
       "hydraulicConductivity=1"});
  const QJsonArray hinges = budgetOf(anisotropic)["hingePoints"].toArray();
  const QJsonArray expected = budgetOf(deeper)["hingePoints"].toArray();
  ASSERT_EQ(hinges.size(), expected.size());
  for (qsizetype k = 0; k < hinges.size(); ++k) EXPECT_NEAR(hinges[k].toDouble(), expected[k].toDouble(), 0.5);
  EXPECT_NEAR(budgetOf(anisotropic)["recharge"].toDouble() / std::sqrt(10.0),
              budgetOf(deeper)["recharge"].toDouble(), 2e-3 * budgetOf(deeper)["recharge"].toDouble());

  const std::vector<QJsonObject> intermediate = flowSystemsOf(anisotropic, "intermediate");
  ASSERT_EQ(intermediate.size(), 1u);
  EXPECT_NEAR(intermediate[0]["recharge"].toArray()[0].toDouble(), 1650.0, 50.0);
  EXPECT_NEAR(intermediate[0]["discharge"].toArray()[0].toDouble(), 340.0, 50.0);
  EXPECT_NEAR(intermediate[0]["flux"].toDouble() / std::sqrt(10.0), fluxOf(flowSystemsOf(deeper, "intermediate")),
              0.01 * intermediate[0]["flux"].toDouble());
  const QJsonObject shallow = generalExampleSummary({"--example", "toth-local"});
  EXPECT_TRUE(flowSystemsOf(shallow, "intermediate").empty());
  EXPECT_TRUE(flowSystemsOf(shallow, "regional").empty());
}

// Under the symmetric hill the hinges lie halfway to the ends; the sand's heads
// hardly change with depth; in the silt the head falls mostly downwards while the
// water moves mostly along the layer.
TEST(GeneralSectionExamples, TheSiltOverSandSplitsAtTheQuartersAndItsSiltLeansTheFlux) {
  const QJsonObject summary = generalExampleSummary(
      {"--example", "section-two-layers", "--probe", "25,19", "--probe", "25,1", "--probe", "25,29"});
  const QJsonObject budget = budgetOf(summary);
  const QJsonArray hinges = budget["hingePoints"].toArray();
  ASSERT_EQ(hinges.size(), 2);
  EXPECT_NEAR(hinges[0].toDouble(), 50.0, 0.5);
  EXPECT_NEAR(hinges[1].toDouble(), 150.0, 0.5);
  const std::vector<QJsonObject> local = flowSystemsOf(summary, "local");
  ASSERT_EQ(local.size(), 2u);
  EXPECT_NEAR(local[0]["flux"].toDouble(), budget["recharge"].toDouble() / 2, 1e-3 * budget["recharge"].toDouble());

  const QJsonArray probes = summary["probes"].toArray();
  ASSERT_EQ(probes.size(), 3);
  const QJsonObject sandTop = probes[0].toObject(), sandBase = probes[1].toObject(), silt = probes[2].toObject();
  EXPECT_NEAR(sandTop["head"].toDouble(), sandBase["head"].toDouble(), 0.01);
  const double qx = silt["qx"].toDouble(), qz = silt["qz"].toDouble();
  EXPECT_GT(std::fabs(qx), std::fabs(qz)) << "the water moves mostly along the silt";
  EXPECT_GT(std::fabs(qz) / 0.1, std::fabs(qx) / 1.0) << "its head falls mostly downwards";
}

// Jiang et al. (2009): decay makes the flow shallower and more local. Against the
// same section with A = 0: less recharge, less water in the intermediate systems,
// more local systems, by the description's figures.
TEST(GeneralSectionExamples, DecayTakesInLessWaterAndMakesTheFlowMoreLocal) {
  const QJsonObject decaying = generalExampleSummary({"--example", "section-decay-profile"});
  const QJsonObject uniform = generalExampleSummary({"--example", "section-decay-profile", "--layer", "500,1,1"});
  const double recharge = budgetOf(decaying)["recharge"].toDouble();
  const double before = budgetOf(uniform)["recharge"].toDouble();
  EXPECT_NEAR(recharge / before, 5.0 / 6.0, 0.03) << "a sixth less";
  EXPECT_NEAR(fluxOf(flowSystemsOf(decaying, "intermediate")) / fluxOf(flowSystemsOf(uniform, "intermediate")),
              2.0 / 3.0, 0.05)
      << "about a third less";
  EXPECT_GT(flowSystemsOf(decaying, "local").size(), flowSystemsOf(uniform, "local").size());
}

// The example read from a profile file: its document keeps the points, so the
// stored example draws and reports as a fresh calculation does (the stored and
// fresh documents are compared for every example in cli_examples_test).
TEST(GeneralSectionExamples, TheProfileExampleDrawsAndReportsAsAFreshCalculation) {
  TemporaryFolder folder;
  const std::string stored = folder.file("stored"), fresh = folder.file("fresh");
  const char* name = "section-decay-profile";
  ASSERT_EQ(
      runCli({"--example", name, "--no-calculate", "--picture", stored + ".svg", "--report", stored + ".txt"}).exitCode,
      0);
  ASSERT_EQ(runCli({"--example", name, "--picture", fresh + ".svg", "--report", fresh + ".txt"}).exitCode, 0);
  EXPECT_EQ(readFile(stored + ".svg"), readFile(fresh + ".svg"));
  EXPECT_EQ(readFile(stored + ".txt"), readFile(fresh + ".txt"));
  EXPECT_NE(readFile(fresh + ".txt").find("Layer 1: thickness     500.00 Meters, Kx 1 m/d, Kz 1 m/d, decay 0.004 1/m"),
            std::string::npos);
}

}  // namespace
}  // namespace quorlan::cli
