// Names every skipped or todo test at the end of a run, so that a skip is said and not only counted
// (scripts/test-all.sh repeats these lines in its summary).
import { relative } from 'node:path';
import type { Reporter, TestModule } from 'vitest/node';

export default class SkippedTestsReporter implements Reporter {
  onTestRunEnd(testModules: ReadonlyArray<TestModule>) {
    for (const testModule of testModules) {
      const file = relative(process.cwd(), testModule.moduleId);
      for (const testCase of testModule.children.allTests('skipped'))
        process.stdout.write(`vitest skipped: ${file} > ${testCase.fullName} (${testCase.options.mode})\n`);
    }
  }
}
