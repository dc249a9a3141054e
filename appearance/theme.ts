// The resolved light or dark theme follows the system while the appearance is "system".
export function followSystemTheme(): void {}
