/* global window, document, getComputedStyle */
// Accessibility checks in the page: axe-core's rules (its source evaluated in the page, which the script policy
// does not cover), and WCAG contrast of what the tests name, with colours blended over the backgrounds below.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/**
 * axe's violations of impact "serious" or "critical", each as `rule: target…`, for an assertion message; within
 * the element a selector names, else in the whole document.
 */
export async function seriousViolations(page, within = null) {
  if (!(await page.evaluate(() => Boolean(window.axe)))) await page.evaluate(AXE_SOURCE);
  const violations = await page.evaluate(async (selector) => {
    const context = selector ? document.querySelector(selector) : document;
    const result = await window.axe.run(context, { resultTypes: ['violations'] });
    return result.violations.map((violation) => ({
      id: violation.id,
      impact: violation.impact,
      targets: violation.nodes.map((node) => `${node.target.join(' ')} (${node.failureSummary})`),
    }));
  }, within);
  return violations
    .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
    .map((violation) => `${violation.id}: ${violation.targets.join('; ')}`);
}

/**
 * Contrast ratios of an element: its text against its background, its background against its parent's, and
 * its outline against the background the outline is drawn on (outside the element unless the offset is
 * negative). Backgrounds are blended down to the page.
 */
export function contrastOf(locator) {
  return locator.evaluate((element) => {
    const parse = (text) => {
      const parts = text.match(/[\d.]+/g)?.map(Number) ?? [0, 0, 0, 0];
      return { r: parts[0], g: parts[1], b: parts[2], a: parts.length > 3 ? parts[3] : 1 };
    };
    const over = (top, bottom) => ({
      r: top.r * top.a + bottom.r * (1 - top.a),
      g: top.g * top.a + bottom.g * (1 - top.a),
      b: top.b * top.a + bottom.b * (1 - top.a),
      a: 1,
    });
    const backgroundOf = (node) => {
      const layers = [];
      for (let current = node; current; current = current.parentElement) {
        layers.push(parse(getComputedStyle(current).backgroundColor));
      }
      return layers.reverse().reduce((below, layer) => over(layer, below), { r: 255, g: 255, b: 255, a: 1 });
    };
    const luminance = ({ r, g, b }) => {
      const channel = (value) => {
        const c = value / 255;
        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      };
      return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
    };
    const ratio = (one, two) => {
      const [light, dark] = [luminance(one), luminance(two)].sort((x, y) => y - x);
      return Math.round(((light + 0.05) / (dark + 0.05)) * 100) / 100;
    };
    const style = getComputedStyle(element);
    const own = backgroundOf(element);
    const around = backgroundOf(element.parentElement);
    const outlined = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 1;
    const outlineOn = parseFloat(style.outlineOffset) < 0 ? own : around;
    return {
      text: ratio(over(parse(style.color), own), own),
      background: ratio(own, around),
      outline: outlined ? ratio(over(parse(style.outlineColor), outlineOn), outlineOn) : 0,
      outlineWidth: parseFloat(style.outlineWidth),
    };
  });
}

/** Presses Tab until the element has the focus (at most `limit` times); false when it never gets it. */
export async function tabTo(page, locator, limit = 30) {
  for (let press = 0; press < limit; press += 1) {
    if (await locator.evaluate((element) => element === document.activeElement)) return true;
    await page.keyboard.press('Tab');
  }
  return locator.evaluate((element) => element === document.activeElement);
}
